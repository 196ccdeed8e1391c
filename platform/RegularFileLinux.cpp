/*
 * Opens a path without blocking, refuses anything that is not a regular file, and then hands the
 * descriptor to stdio in blocking mode.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwood {

std::FILE* RegularFile::OpenRegular(const std::string& path, Problem& why, std::uint64_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = Problem::FromErrno(errno);
        return nullptr;
    }
    struct stat info = {};
    if (fstat(fd, &info) != 0)
        why = Problem::FromErrno(errno);
    else if (!S_ISREG(info.st_mode))
        why = Problem("not a regular file");
    // Both an fstat failure and a non-regular file close the descriptor here, so nothing leaks.
    if (why) {
        ::close(fd);
        return nullptr;
    }
    // Only the open had to be kept from waiting; a regular file's reads never do.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        why = Problem::FromErrno(errno);
        ::close(fd);
        return nullptr;
    }
    // The size comes from the same fstat, so it is the size at open time.
    size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

}
