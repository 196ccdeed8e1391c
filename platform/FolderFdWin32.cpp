/*
 * Gives folders on Windows the same descriptor interface as on Linux. OpenFolder opens the folder
 * as a Win32 handle, checks that it is a directory and wraps it in a C runtime descriptor.
 * FolderPathOf turns such a descriptor back into its handle and asks the system for the folder's
 * final path, shortened to the usual drive or UNC form. Failures return an invalid descriptor or
 * an empty string, with errno set.
 */
#include "platform/FolderFd.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <vector>
#include <windows.h>

namespace tarnwood {

// The FolderUse argument is unused here: every folder is opened with the same access.
UniqueFd OpenFolder(const std::string& path, FolderUse)
{
    // Backup semantics is what lets CreateFile open a folder at all; every
    // sharing flag keeps the handle from standing in others' way.
    HANDLE folder = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfSystemError(GetLastError());
        // When the system error has no errno counterpart (0), EACCES is given, so the caller never
        // sees a failure with errno 0.
        if (errno == 0)
            errno = EACCES;
        return UniqueFd();
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    // A failed information call is also reported as ENOTDIR, and the handle is closed because no
    // descriptor owns it yet.
    if (!GetFileInformationByHandle(folder, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CloseHandle(folder);
        errno = ENOTDIR;
        return UniqueFd();
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(folder), _O_RDONLY);
    // Only a successful _open_osfhandle takes over the handle; otherwise it is closed here.
    if (fd < 0)
        CloseHandle(folder);
    return UniqueFd(fd);
}

UniqueFd OpenInPlaceForWriting(const std::string& path)
{
    return UniqueFd(_open(path.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT));
}

std::string FolderPathOf(int folderFd)
{
    const auto folder = reinterpret_cast<HANDLE>(_get_osfhandle(folderFd));
    if (folder == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return {};
    }
    // MAX_PATH + 1 characters fit most paths in one call; longer ones go around the loop again.
    std::vector<char> path(MAX_PATH + 1);
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleA(folder, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            errno = ErrnoOfSystemError(GetLastError());
            if (errno == 0)
                errno = EIO;
            return {};
        }
        // On success the call returns the length without the terminating null, and when the buffer
        // is too small it returns the size it needs. So a length below the buffer size means the
        // name is complete.
        if (length < path.size()) {
            std::string named(path.data(), length);
            // The call names the folder in the long form, \\?\C:\... or
            // \\?\UNC\server\...; people and the other calls use the short one.
            if (named.rfind("\\\\?\\UNC\\", 0) == 0)
                return "\\\\" + named.substr(8);
            if (named.rfind("\\\\?\\", 0) == 0)
                return named.substr(4);
            return named;
        }
        // The next pass gets a buffer of the size the call asked for, plus one.
        path.resize(length + 1);
    }
}

}
