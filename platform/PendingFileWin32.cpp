#include "platform/PendingFile.h"

#include "platform/FolderFd.h"
#include "platform/PathText.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <windows.h>

namespace tarnwood {

namespace {

constexpr int kNameAttempts = 100;

std::string TemporaryName()
{
    static std::mt19937 generator(std::random_device{}() ^ static_cast<unsigned>(GetCurrentProcessId()));
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
    return std::string(".tarnwood-") + suffix + ".tmp";
}

// errno for the last failed Windows call; EIO when no errno stands for it.
void SetErrnoFromLastError()
{
    const int error = ErrnoOfSystemError(GetLastError());
    errno = error != 0 ? error : EIO;
}

}

// On Windows the names kept are whole paths: the folder is named through
// its path, since Windows has no calls relative to an open folder.

void PendingFile::Discard()
{
    if (committed || temporaryName.empty())
        return;
    const int saved = errno;
    if (file.Valid())
        file.Close();
    // A read-only file (SetMode) cannot be deleted as it is.
    SetFileAttributesA(temporaryName.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temporaryName.c_str());
    temporaryName.clear();
    errno = saved;
}

bool PendingFile::Create(int folderFd, const std::string& name)
{
    folder = folderFd;
    const std::string folderPath = FolderPathOf(folderFd);
    if (folderPath.empty())
        return Fail(Step::create);
    finalName = JoinPath(folderPath, name);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = JoinPath(folderPath, TemporaryName());
        // CREATE_NEW never opens what is there, a symbolic link included.
        HANDLE handle = CreateFileA(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            // Binary: the bytes reach the file exactly as written.
            const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
            if (fd < 0) {
                const int error = errno;
                CloseHandle(handle);
                DeleteFileA(candidate.c_str());
                errno = error;
                return Fail(Step::create);
            }
            file = UniqueFd(fd);
            temporaryName = std::move(candidate);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            SetErrnoFromLastError();
            return Fail(Step::create);
        }
    }
    errno = EEXIST;
    return Fail(Step::create);
}

bool PendingFile::SetMode(mode_t mode)
{
    if (!file.Valid()) {
        errno = EBADF;
        return Fail(Step::setMode);
    }
    // The handle already open keeps its right to write.
    const DWORD attributes = (mode & 0200) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    if (SetFileAttributesA(temporaryName.c_str(), attributes))
        return true;
    SetErrnoFromLastError();
    return Fail(Step::setMode);
}

bool PendingFile::Commit(bool sync)
{
    if (!file.Valid()) {
        errno = EBADF;
        return Fail(Step::save);
    }
    Step failed = Step::none;
    if (!Flush()) {
        failed = Step::write;
    } else if (sync && !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.Get())))) {
        SetErrnoFromLastError();
        failed = Step::save;
    } else if (!file.Close()) {
        failed = Step::save;
    } else if (!MoveFileExA(temporaryName.c_str(), finalName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        SetErrnoFromLastError();
        // Windows says only "access denied" when a folder holds the name.
        const DWORD there = GetFileAttributesA(finalName.c_str());
        if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY) != 0)
            errno = EISDIR;
        failed = Step::rename;
    }
    if (failed != Step::none) {
        Discard();
        return Fail(failed);
    }
    committed = true;
    return true;
}

}
