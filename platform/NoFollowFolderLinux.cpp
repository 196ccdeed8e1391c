/*
 * Opens and inspects entries inside an open folder on Linux without ever following a symbolic
 * link. Both functions work only with descriptor-relative calls.
 */
#include "platform/NoFollowFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace tarnwood {

UniqueFd OpenOrMakeSubfolderNoFollow(int parent, const std::string& name)
{
    // EEXIST is accepted whatever stands there; the checks below then refuse a link, and openat
    // with O_DIRECTORY refuses anything that is not a folder.
    if (mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
        return UniqueFd();
    struct stat info = {};
    // A failed fstatat falls through to openat, which reports its own errno.
    if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        errno = ELOOP;
        return UniqueFd();
    }
    // O_NOFOLLOW also closes the gap between the look and the open.
    return UniqueFd(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

FolderEntryKind EntryKindNoFollow(int parent, const std::string& name)
{
    struct stat info = {};
    // Any failure to look, not only a missing entry, is reported as nothing.
    if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return FolderEntryKind::nothing;
    if (S_ISREG(info.st_mode))
        return FolderEntryKind::regularFile;
    if (S_ISLNK(info.st_mode))
        return FolderEntryKind::symbolicLink;
    if (S_ISDIR(info.st_mode))
        return FolderEntryKind::folder;
    return FolderEntryKind::other;
}

}
