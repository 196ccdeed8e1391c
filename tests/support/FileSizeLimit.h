#pragma once

#include <csignal>
#include <sys/resource.h>

namespace tarnwood::test {

// While the object lives, this process's files can grow to `bytes` only: a
// write beyond fails with EFBIG (SIGXFSZ is ignored meanwhile), as on a disk
// that takes no more, without any privileges to mount one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

}
