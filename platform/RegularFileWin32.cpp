#include "platform/RegularFile.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tarnwood {

std::FILE* RegularFile::OpenRegular(const std::string& path, Problem& why, std::uint64_t& size)
{
    // Every sharing flag: a reader never keeps a writer from putting a new
    // file in place. Backup semantics opens a folder too, so that it is
    // refused as one below rather than as a file without access. A named
    // pipe is not waited for: CreateFile fails at once when it is busy.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // The reason alone, as on Linux: the caller names the file. A
        // reason without an errno would read as "not a regular file".
        why = SystemReason(GetLastError());
        if (why.Error() == 0)
            why = Problem::FromErrno(EIO);
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    if (GetFileType(handle) != FILE_TYPE_DISK
        || (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        CloseHandle(handle);
        why = Problem("not a regular file");
        return nullptr;
    }
    LARGE_INTEGER length = {};
    const int fd = GetFileSizeEx(handle, &length)
        ? _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY)
        : -1;
    if (fd < 0) {
        CloseHandle(handle);
        why = Problem::FromErrno(EIO);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) {
        why = Problem::FromErrno(errno);
        _close(fd);
        return nullptr;
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return file;
}

}
