#include "platform/RegularFile.h"

#include <cerrno>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwood {

// A stream buffer over the open FILE; it leaves closing it to RegularFile.
struct RegularFile::StreamBuffer : __gnu_cxx::stdio_filebuf<char> {
    explicit StreamBuffer(std::FILE* file) : stdio_filebuf(file, std::ios::in | std::ios::binary) {}
};

RegularFile::RegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = Problem::FromErrno(errno);
        return;
    }
    struct stat info = {};
    if (fstat(fd, &info) != 0)
        why = Problem::FromErrno(errno);
    else if (!S_ISREG(info.st_mode))
        why = Problem("not a regular file");
    if (why) {
        ::close(fd);
        return;
    }
    // Only the open had to be kept from waiting; a regular file's reads never do.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file = fdopen(fd, "rb");
    if (file == nullptr) {
        why = Problem::FromErrno(errno);
        ::close(fd);
        return;
    }
    size = static_cast<std::uint64_t>(info.st_size);
}

RegularFile::~RegularFile()
{
    // The stream buffer goes before the FILE it reads.
    in.reset();
    buffer.reset();
    if (file != nullptr)
        std::fclose(file);
}

std::istream& RegularFile::In()
{
    if (!in) {
        if (file != nullptr)
            buffer = std::make_unique<StreamBuffer>(file);
        in = std::make_unique<std::istream>(buffer.get());
        if (!buffer)
            in->setstate(std::ios::badbit);
    }
    return *in;
}

}
