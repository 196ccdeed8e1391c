#include "resources/PakExtraction.h"

#include "platform/FolderFd.h"
#include "platform/NoFollowFolder.h"
#include "platform/PathText.h"
#include "platform/PendingFile.h"
#include "platform/Result.h"
#include "platform/UniqueFd.h"
#include "resources/EscapedName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace tarnwood {

namespace {

// `path` cut at every separator of this platform (on Windows '\' as well as
// '/'), empty parts included.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts(1);
    for (const char c : path) {
        if (IsPathSeparator(c))
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// Why extracting `name` below a folder would write outside it; no problem
// when it would not.
Problem LeavesTheFolder(const std::string& name)
{
    // A root of this platform's: "/", or on Windows also "\" or a drive.
    if (RootLength(name) > 0)
        return Problem("the entry name is an absolute path");
    const std::vector<std::string> parts = SplitPath(name);
    if (std::find(parts.begin(), parts.end(), "..") != parts.end())
        return Problem("the entry name has a \"..\" component");
    return {};
}

// The components of a relative path, without empty and "." ones.
std::vector<std::string> PathComponents(const std::string& relative)
{
    std::vector<std::string> parts = SplitPath(relative);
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
    switch (EntryKindNoFollow(folder, leaf)) {
    case FolderEntryKind::nothing:
    case FolderEntryKind::regularFile:
        return {};
    case FolderEntryKind::symbolicLink:
        return Problem("not extracted: a symbolic link is in the way and is not followed");
    case FolderEntryKind::folder:
        return Problem("cannot create: it is a folder");
    case FolderEntryKind::other:
        break;
    }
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
        reached += (reached.empty() ? std::string() : std::string(1, PathSeparator())) + parts[k];
        UniqueFd next = OpenOrMakeSubfolderNoFollow(folder, parts[k]);
        if (!next.Valid()) {
            const Problem why = errno == ELOOP ? Problem("it is a symbolic link, which is not followed")
                                               : Problem::FromErrno(errno);
            return Problem("cannot create folder " + EscapedPath(base + reached), why);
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
        problems.push_back(EscapedPath(target) + ": " + line);
    };

    // The prefix is a folder (given by the caller, links followed) and the
    // start of a name in it; below that folder nothing is followed.
    const std::string namePrefix = FileNameOf(prefix);
    const std::string base = namePrefix.size() == prefix.size() ? "."
                                                                : prefix.substr(0, prefix.size() - namePrefix.size());
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);
    UniqueFd baseFolder = OpenFolder(base, FolderUse::Read);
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
            warnings.push_back(EscapedPath(target) + ": not extracted: an earlier entry has the same name");
        else if (const Problem notWritten = ExtractEntry(baseFolder.Get(), base, *parts, entry.data))
            report(target, notWritten.Text());
    }
    return allWritten;
}

}
