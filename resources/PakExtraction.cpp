#include "resources/PakExtraction.h"

#include "platform/NoFollowFolder.h"
#include "platform/PathText.h"
#include "platform/PendingFile.h"
#include "platform/Result.h"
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

// Why extracting `name` below a folder would write outside it; no problem
// when it would not.
Problem LeavesTheFolder(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return Problem("the entry name is an absolute path");
    const std::vector<std::string> parts = SplitText(name, '/');
    if (std::find(parts.begin(), parts.end(), "..") != parts.end())
        return Problem("the entry name has a \"..\" component");
    return {};
}

// The components of a relative path, without empty and "." ones.
std::vector<std::string> PathComponents(const std::string& relative)
{
    std::vector<std::string> parts = SplitText(relative, '/');
    std::erase_if(parts, [](const std::string& part) { return part.empty() || part == "."; });
    return parts;
}

// The folders and file name that entry `name` takes below the extraction
// folder, where it is written as `namePrefix` followed by the name. Fails,
// with the line to report, when that path would lead out of the folder or
// names no file.
Result<std::vector<std::string>> EntryPath(const std::string& name, const std::string& namePrefix)
{
    const std::string relative = namePrefix + name;
    Problem outside = LeavesTheFolder(name);
    if (!outside)
        outside = LeavesTheFolder(relative);
    if (outside)
        return Problem("not extracted", outside);
    std::vector<std::string> parts = PathComponents(relative);
    if (parts.empty())
        return Problem("not extracted: the entry name names no file");
    return parts;
}

// The line to report when something other than a regular file stands where
// the file `leaf` in `folder` is to be written; no problem when nothing does.
Problem SomethingInTheWay(int folder, const std::string& leaf)
{
    struct stat info = {};
    if (fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(info.st_mode))
        return {};
    if (S_ISLNK(info.st_mode))
        return Problem("not extracted: a symbolic link is in the way and is not followed");
    if (S_ISDIR(info.st_mode))
        return Problem("cannot create: it is a folder");
    return Problem("not extracted: it exists and is not a regular file");
}

// Writes `data` to the file that `parts` names below the open folder
// `baseFolder` (shown in messages as `base`), creating the folders on the
// way. Fails, with the line to report, when it is not written.
Problem ExtractEntry(int baseFolder, const std::string& base, const std::vector<std::string>& parts, PakEntryView data)
{
    UniqueFd walked;
    int folder = baseFolder;
    std::string reached;
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        reached += (reached.empty() ? "" : "/") + parts[k];
        UniqueFd next = OpenOrMakeSubfolderNoFollow(folder, parts[k]);
        if (!next.Valid()) {
            const Problem why = errno == ELOOP ? Problem("it is a symbolic link, which is not followed")
                                               : Problem::FromErrno(errno);
            return Problem("cannot create folder " + EscapedName(base + reached), why);
        }
        walked = std::move(next);
        folder = walked.Get();
    }
    const std::string& leaf = parts.back();
    if (Problem inTheWay = SomethingInTheWay(folder, leaf))
        return inTheWay;
    // Written whole under a temporary name first: a failed write leaves no
    // partial file, and a file of that name keeps its old contents.
    PendingFile file;
    if (!file.Create(folder, leaf))
        return Problem("cannot create", errno);
    if (!file.Write(data.bytes, data.size) || !file.Commit(false))
        return Problem("cannot write", errno);
    return {};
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
        const Result<std::vector<std::string>> parts = EntryPath(*entry.name, namePrefix);
        if (!parts)
            report(target, parts.Why().Text());
        else if (!extracted.insert(*parts).second)
            warnings.push_back(EscapedName(target) + ": not extracted: an earlier entry has the same name");
        else if (const Problem notWritten = ExtractEntry(baseFolder.Get(), base, *parts, entry.data))
            report(target, notWritten.Text());
    }
    return allWritten;
}

}
