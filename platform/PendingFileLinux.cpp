/*
 * Writes a file under a random hidden name in the target folder, and renames it over the final
 * name only after every step has succeeded. Create picks the name and opens it exclusively;
 * SetMode and the writes act on that open descriptor. Commit then flushes, optionally syncs,
 * closes and renames, in that order. Any failure there goes through Discard, which unlinks the
 * temporary file and leaves the final name untouched.
 */
#include "platform/PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

namespace tarnwood {

namespace {

constexpr int kNameAttempts = 100;

std::string TemporaryName()
{
    static std::mt19937 generator(std::random_device{}() ^ static_cast<unsigned>(getpid()));
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
    return std::string(".tarnwood-") + suffix + ".tmp";
}

}

void PendingFile::Discard()
{
    if (committed || temporaryName.empty())
        return;
    // Saved and restored so that Fail reports the error of the step that failed, not one from this
    // cleanup.
    const int saved = errno;
    if (file.Valid())
        file.Close();
    unlinkat(folder, temporaryName.c_str(), 0);
    temporaryName.clear();
    errno = saved;
}

bool PendingFile::Create(int folderFd, const std::string& name)
{
    folder = folderFd;
    finalName = name;
    // Each EEXIST is a clash with a name already there, so the loop tries a fresh one; after 100
    // clashes errno is still EEXIST from the last openat.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = TemporaryName();
        const int fd = openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file = UniqueFd(fd);
            temporaryName = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return Fail(Step::create);
    }
    return Fail(Step::create);
}

bool PendingFile::SetMode(mode_t mode)
{
    if (!file.Valid()) {
        errno = EBADF;
        return Fail(Step::setMode);
    }
    // Masking with 07777 drops the file-type bits, so a replaced file's st_mode such as 0100644
    // gives 0644.
    return fchmod(file.Get(), mode & 07777) == 0 || Fail(Step::setMode);
}

bool PendingFile::Commit(bool sync)
{
    if (!file.Valid()) {
        errno = EBADF;
        return Fail(Step::save);
    }
    Step failed = Step::none;
    if (!Flush())
        failed = Step::write;
    else if ((sync && fsync(file.Get()) != 0) || !file.Close())
        failed = Step::save;
    else if (renameat(folder, temporaryName.c_str(), folder, finalName.c_str()) != 0)
        failed = Step::rename;
    if (failed != Step::none) {
        Discard();
        return Fail(failed);
    }
    committed = true;
    return true;
}

}
