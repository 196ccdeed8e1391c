/*
 * Keeps one process-wide install directory, built on first use, and writes the problem of reading
 * it to stderr at most once.
 */
#include "platform/RegistryString.h"

#include "platform/ExecutableFile.h"
#include "platform/PathText.h"

#include <atomic>
#include <cstdio>

namespace tarnwood {

namespace {

class InstallDirectoryValue : public RegistryString {
public:
    InstallDirectoryValue() : RegistryString("Software\\Velquist\\Tarnwood\\Settings", "Path")
    {
        // No value, or an empty one, falls back to the executable's folder. If that is empty too,
        // "." is used, which the separator step turns into "./" on Linux.
        if (!value || value->empty())
            value = ExecutableFolder();
        if (value->empty())
            value.emplace(1, '.');
        if (!IsPathSeparator(value->back()))
            value->push_back(PathSeparator());
    }
};

// The first flag is set by HoldBackInstallDirectoryProblem; the second records that the line was
// written.
std::atomic<bool> problemHeldBack{false};
std::atomic<bool> problemWritten{false};

const InstallDirectoryValue& InstallDirectoryInstance()
{
    static const InstallDirectoryValue instance;
    return instance;
}

}

const RegistryString& InstallDirectory()
{
    const RegistryString& directory = InstallDirectoryInstance();
    if (!problemHeldBack)
        WriteInstallDirectoryProblem();
    return directory;
}

void HoldBackInstallDirectoryProblem()
{
    problemHeldBack = true;
}

void WriteInstallDirectoryProblem()
{
    const RegistryString& directory = InstallDirectoryInstance();
    // exchange returns the old flag while setting it, so only the first caller that finds a
    // problem prints, even across threads.
    if (!directory.Unreadable() || problemWritten.exchange(true))
        return;
    std::fprintf(stderr, "%s: %s; the install directory is %s\n", ExecutableShortName().c_str(),
                 directory.Unreadable().Text().c_str(), directory.Text().c_str());
}

}
