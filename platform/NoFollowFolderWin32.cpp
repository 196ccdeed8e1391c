/*
 * Gives Windows the descriptor-relative folder calls that Linux has. It turns the parent
 * descriptor back into a path with FolderPathOf and joins the name to it. The entry is then opened
 * itself, as a reparse point if it is one, and its attributes on that handle decide whether it may
 * become a folder descriptor.
 */
#include "platform/NoFollowFolder.h"

#include "platform/FolderFd.h"
#include "platform/PathText.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tarnwood {

namespace {

// The system's error has no errno counterpart when the mapping gives 0; EIO stands in then.
void SetErrnoFromLastError()
{
    const int error = ErrnoOfSystemError(GetLastError());
    errno = error != 0 ? error : EIO;
}

}

UniqueFd OpenOrMakeSubfolderNoFollow(int parent, const std::string& name)
{
    const std::string parentPath = FolderPathOf(parent);
    // FolderPathOf has already set errno for this failure.
    if (parentPath.empty())
        return UniqueFd();
    const std::string path = JoinPath(parentPath, name);
    // A file already standing at the name also passes here, and is refused below as ENOTDIR.
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        SetErrnoFromLastError();
        return UniqueFd();
    }
    // The reparse point itself is opened, never what it leads to, so the
    // look below and the open are one step.
    HANDLE folder = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return UniqueFd();
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    int refusal = 0;
    // The reparse test comes before the directory test, because a junction carries both attributes
    // and must give ELOOP.
    if (!GetFileInformationByHandle(folder, &info))
        refusal = EIO;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        refusal = ELOOP;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        refusal = ENOTDIR;
    // A refused entry never reaches _open_osfhandle, so the handle still belongs to this function
    // and is closed below.
    const int fd = refusal == 0 ? _open_osfhandle(reinterpret_cast<intptr_t>(folder), _O_RDONLY) : -1;
    if (fd < 0) {
        CloseHandle(folder);
        // Only a refusal overwrites errno; a failed conversion keeps what it set.
        if (refusal != 0)
            errno = refusal;
    }
    return UniqueFd(fd);
}

FolderEntryKind EntryKindNoFollow(int parent, const std::string& name)
{
    const std::string parentPath = FolderPathOf(parent);
    if (parentPath.empty())
        return FolderEntryKind::nothing;
    // These attributes belong to the entry itself, so a link reports its reparse bit instead of
    // its target's kind.
    const DWORD attributes = GetFileAttributesA(JoinPath(parentPath, name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FolderEntryKind::nothing;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return FolderEntryKind::symbolicLink;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FolderEntryKind::folder;
    // What is neither a reparse point, a folder nor a device counts as a regular file.
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return FolderEntryKind::other;
    return FolderEntryKind::regularFile;
}

}
