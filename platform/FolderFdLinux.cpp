/*
 * Opens folders and files by path for the rest of the platform layer, and recovers the path of an
 * open folder descriptor from the process's /proc/self/fd entry.
 */
#include "platform/FolderFd.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>

namespace tarnwood {

UniqueFd OpenFolder(const std::string& path, FolderUse use)
{
    // O_PATH gives a descriptor that can only serve as a starting point for names, not for reading
    // the folder's entries.
    const int access = use == FolderUse::NameFiles ? O_PATH : O_RDONLY;
    return UniqueFd(open(path.c_str(), access | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd OpenInPlaceForWriting(const std::string& path)
{
    return UniqueFd(open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
}

std::string FolderPathOf(int folderFd)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folderFd), error);
    // The error code's value is handed on as errno, and the empty string marks the failure.
    if (error) {
        errno = error.value();
        return {};
    }
    return path.string();
}

}
