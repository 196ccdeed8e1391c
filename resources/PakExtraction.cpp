#include "resources/PakExtraction.h"

#include "platform/NoFollowFolder.h"
#include "platform/PathText.h"
#include "platform/PendingFile.h"
#include "platform/UniqueFd.h"
#include "resources/EscapedName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace tarnwood {

namespace {

// False, with `problem` set, when extracting `name` below a folder would
// write outside it.
bool StaysInside(const std::string& name, std::string& problem)
{
    if (!name.empty() && name.front() == '/') {
        problem = "the entry name is an absolute path";
        return false;
    }
    const std::vector<std::string> parts = SplitText(name, '/');
    if (std::find(parts.begin(), parts.end(), "..") != parts.end()) {
        problem = "the entry name has a \"..\" component";
        return false;
    }
    return true;
}

// The components of a relative path, without empty and "." ones.
std::vector<std::string> PathComponents(const std::string& relative)
{
    std::vector<std::string> parts = SplitText(relative, '/');
    std::erase_if(parts, [](const std::string& part) { return part.empty() || part == "."; });
    return parts;
}

// The folders and file name that entry `name` takes below the extraction
// folder, where it is written as `namePrefix` followed by the name. False,
// with the line to report in `problem`, when that path would lead out of the
// folder or names no file.
bool EntryPath(const std::string& name, const std::string& namePrefix, std::vector<std::string>& parts, std::string& problem)
{
    const std::string relative = namePrefix + name;
    if (!StaysInside(name, problem) || !StaysInside(relative, problem)) {
        problem = "not extracted: " + problem;
        return false;
    }
    parts = PathComponents(relative);
    if (parts.empty()) {
        problem = "not extracted: the entry name names no file";
        return false;
    }
    return true;
}

// False, with the line to report in `problem`, when something other than a
// regular file stands where the file `leaf` in `folder` is to be written.
bool NothingInTheWay(int folder, const std::string& leaf, std::string& problem)
{
    struct stat info = {};
    if (fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    if (S_ISLNK(info.st_mode))
        problem = "not extracted: a symbolic link is in the way and is not followed";
    else if (S_ISDIR(info.st_mode))
        problem = "cannot create: it is a folder";
    else if (!S_ISREG(info.st_mode))
        problem = "not extracted: it exists and is not a regular file";
    return S_ISREG(info.st_mode);
}

// Writes `data` to the file that `parts` names below the open folder
// `baseFolder` (shown in messages as `base`), creating the folders on the
// way. False, with the line to report in `problem`, when it is not written.
bool ExtractEntry(int baseFolder, const std::string& base, const std::vector<std::string>& parts, PakEntryView data,
                  std::string& problem)
{
    UniqueFd walked;
    int folder = baseFolder;
    std::string reached;
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        reached += (reached.empty() ? "" : "/") + parts[k];
        UniqueFd next = OpenOrMakeSubfolderNoFollow(folder, parts[k]);
        if (!next.Valid()) {
            const std::string why = errno == ELOOP ? "it is a symbolic link, which is not followed" : std::strerror(errno);
            problem = "cannot create folder " + EscapedName(base + reached) + ": " + why;
            return false;
        }
        walked = std::move(next);
        folder = walked.Get();
    }
    const std::string& leaf = parts.back();
    if (!NothingInTheWay(folder, leaf, problem))
        return false;
    // Written whole under a temporary name first: a failed write leaves no
    // partial file, and a file of that name keeps its old contents.
    PendingFile file;
    if (!file.Create(folder, leaf)) {
        problem = std::string("cannot create: ") + std::strerror(errno);
        return false;
    }
    if (!file.Write(data.bytes, data.size) || !file.Commit(false)) {
        problem = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}

bool ExtractPakEntries(const std::string& prefix, const std::vector<PakEntryRef>& entries,
                       std::vector<std::string>& problems, std::vector<std::string>& warnings)
{
    bool allWritten = true;
    const auto report = [&](const std::string& target, const std::string& line) {
        allWritten = false;
        problems.push_back(EscapedName(target) + ": " + line);
    };

    // The prefix is a folder (given by the caller, links followed) and the
    // start of a name in it; below that folder nothing is followed.
    const std::string namePrefix = FileNameOf(prefix);
    const std::string base = namePrefix.size() == prefix.size() ? "."
                                                                : prefix.substr(0, prefix.size() - namePrefix.size());
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);
    UniqueFd baseFolder(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!baseFolder.Valid()) {
        const std::string reason = std::strerror(errno);
        for (const PakEntryRef& entry : entries)
            report(prefix + *entry.name, "cannot create: " + reason);
        return allWritten;
    }

    // Readers find the first entry of a name; a later one is unreachable and
    // only warned about.
    std::set<std::vector<std::string>> extracted;
    for (const PakEntryRef& entry : entries) {
        const std::string target = prefix + *entry.name;
        std::vector<std::string> parts;
        std::string problem;
        if (!EntryPath(*entry.name, namePrefix, parts, problem))
            report(target, problem);
        else if (!extracted.insert(parts).second)
            warnings.push_back(EscapedName(target) + ": not extracted: an earlier entry has the same name");
        else if (!ExtractEntry(baseFolder.Get(), base, parts, entry.data, problem))
            report(target, problem);
    }
    return allWritten;
}

}
