#pragma once

#include "platform/Problem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>

namespace tarnwood {

// A file opened for reading only when it is a regular file. Every file the
// programs read is opened through this, so that nothing put in a file's
// place can stall them: the open never waits (on Linux O_NONBLOCK, so a FIFO
// without a writer or a device is not waited for), and anything but a
// regular file is then refused before a byte is read. Reads from a regular file end at
// its end, so no read waits either (apart from a slow disk).
class RegularFile {
public:
    // Opens `path` (symbolic links are followed), never handed on to a
    // started program, and in binary mode. On failure
    // IsOpen() is false and Why() says why: the system's words for the errno
    // of the failed step (ENOENT when nothing is there), or "not a regular
    // file", without an errno, when the path names a folder, a FIFO, a socket
    // or a device (also through a symbolic link; on Windows a folder, a pipe
    // or a device such as NUL).
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return file != nullptr; }
    // Empty when open.
    const Problem& Why() const { return why; }
    // True when nothing at all is at the path (a missing file or folder on
    // the way), as opposed to something there that cannot be read.
    bool Missing() const { return why.Error() == ENOENT || why.Error() == ENOTDIR; }
    // True when something other than a regular file is at the path.
    bool NotARegularFile() const { return why && why.Error() == 0; }
    // The file's size in bytes when it was opened.
    std::uint64_t Size() const { return size; }

    // A buffered stdio stream over the file, owned by this object; null when
    // not open.
    std::FILE* Stream() const { return file; }
    // An input stream (binary, seekable) over the same file, for readers
    // written against std::istream; it fails at once when the file is not
    // open. Use either this or Stream(), not both.
    std::istream& In();

private:
    struct StreamBuffer;

    // Opens `path` as the constructor says; null, with `why` set, on failure.
    static std::FILE* OpenRegular(const std::string& path, Problem& why, std::uint64_t& size);

    std::FILE* file = nullptr;
    Problem why;
    std::uint64_t size = 0;
    std::unique_ptr<StreamBuffer> buffer;
    std::unique_ptr<std::istream> in;
};

}
