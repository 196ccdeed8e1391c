/*
 * Collects the bytes written to a pending file in a buffer of at most 64 KiB and writes the buffer
 * out through WriteAll each time it fills. Every failed write is recorded through Fail, which
 * remembers the step that failed and returns false. The destructor calls Discard.
 */
#include "platform/PendingFile.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace tarnwood {

namespace {

// The buffer size at which Write flushes: 65536 bytes.
constexpr std::size_t kBufferLimit = 1u << 16;
// Windows' write() takes an unsigned int count; larger writes go in parts.
constexpr std::size_t kLargestWrite = 1u << 30;

}

PendingFile::~PendingFile()
{
    Discard();
}

bool PendingFile::Fail(Step step)
{
    failedStep = step;
    return false;
}

bool WriteAll(int fd, const void* bytes, std::size_t count)
{
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        // Each call writes at most 1 GiB, so that the count always fits the unsigned type.
        const auto written = write(fd, from, static_cast<unsigned>(count < kLargestWrite ? count : kLargestWrite));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that makes no progress would loop forever, so it is ended as ENOSPC.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        from += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PendingFile::Flush()
{
    if (!WriteAll(file.Get(), buffer.data(), buffer.size()))
        return false;
    // The buffer is cleared only after the whole buffer was written, so a failed flush keeps its
    // bytes.
    buffer.clear();
    return true;
}

bool PendingFile::Write(const void* bytes, std::size_t count)
{
    if (!file.Valid()) {
        errno = EBADF;
        return Fail(Step::write);
    }
    const auto* from = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        // With 60000 bytes buffered and 10000 to write, 5536 are taken first, the full buffer is
        // flushed, and the other 4464 wait in the buffer.
        const std::size_t room = kBufferLimit - buffer.size();
        const std::size_t take = count < room ? count : room;
        buffer.insert(buffer.end(), from, from + take);
        from += take;
        count -= take;
        if (buffer.size() == kBufferLimit && !Flush())
            return Fail(Step::write);
    }
    return true;
}

}
