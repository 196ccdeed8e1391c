/*
 * Lowers the soft RLIMIT_FSIZE for the object's life, keeping the hard limit, then restores both
 * the limit and the SIGXFSZ handler.
 */
#include "support/FileSizeLimit.h"

namespace tarnwood::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignored so that an oversize write fails with EFBIG instead of killing the process.
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{bytes, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

}
