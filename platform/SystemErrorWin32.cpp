/*
 * Maps Windows error codes onto errno values so callers give the same advice on both platforms.
 * Codes with no errno equivalent keep the system's own message instead, in a Problem whose Error()
 * is 0.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <windows.h>

namespace tarnwood {

int ErrnoOfSystemError(unsigned long code)
{
    // Several Windows codes fold into one errno; for example, a bad drive, a bad network path and
    // an invalid name all read as ENOENT, meaning nothing is there.
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_MOD_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_EXE_SIGNATURE:
        return ENOEXEC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_TIMEOUT:
    // Both timeout codes read as EWOULDBLOCK.
    case WAIT_TIMEOUT:
        return EWOULDBLOCK;
    // Returning 0 makes SystemReason fall back to the system's message text.
    default:
        return 0;
    }
}

Problem SystemReason(unsigned long code)
{
    if (const int error = ErrnoOfSystemError(code))
        return Problem::FromErrno(error);
    char* words = nullptr;
    // With the allocate flag, FormatMessageA allocates the buffer and writes its address into
    // words, which is why &words is passed cast as the buffer.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&words), 0, nullptr);
    std::string text = length != 0 && words != nullptr ? std::string(words, length) : std::string();
    LocalFree(words);
    // The system's words end in ".\r\n", which a one-line message does without.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
        text.pop_back();
    // An unknown code with no message still gets a text, such as "Windows error 1234", so the
    // Problem is never empty.
    if (text.empty())
        text = "Windows error " + std::to_string(code);
    return Problem(text);
}

Problem SystemProblem(const std::string& what, unsigned long code)
{
    return Problem(what, SystemReason(code));
}

bool IsNoSpaceError(int error)
{
    // EDQUOT is not checked here; only ENOSPC counts as no space.
    return error == ENOSPC;
}

}
