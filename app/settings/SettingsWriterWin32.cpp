#include "app/settings/SettingsWriter.h"

#include "platform/FolderFd.h"
#include "platform/SystemError.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <windows.h>

namespace tarnwood {

namespace {

// The mutex's name for the folder at `realPath`: the same for every name of
// the folder (the system's own path, in any case), for every user and
// session of the machine, and short enough whatever the path.
std::string MutexName(const std::string& realPath)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : realPath) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "Global\\tarnwood-settings-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}

Problem SettingsFolderLock::TryLock(const std::string& path, const std::string& folder)
{
    // A folder cannot be locked on Windows; a mutex named after it can. The
    // system releases it when this process ends, however it ends.
    const UniqueFd folderFd = OpenFolder(folder, FolderUse::Read);
    const std::string realPath = folderFd.Valid() ? FolderPathOf(folderFd.Get()) : std::string();
    if (realPath.empty())
        return SettingsWriteProblem(path, "open the folder " + folder, errno);
    const std::string what = "lock the folder " + folder + " against other changes to the settings";
    HANDLE mutex = CreateMutexA(nullptr, FALSE, MutexName(realPath).c_str());
    if (mutex == nullptr) {
        // Another user's change holds a mutex this user may not open.
        const DWORD error = GetLastError();
        const int errnoOfError = ErrnoOfSystemError(error);
        return SettingsWriteProblem(path, what,
                                    error == ERROR_ACCESS_DENIED ? EWOULDBLOCK
                                        : errnoOfError != 0      ? errnoOfError
                                                                 : EIO);
    }
    const DWORD waited = WaitForSingleObject(mutex, 0);
    // An abandoned mutex is one whose holder ended without releasing it: it
    // is this process's now.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        held = std::shared_ptr<void>(mutex, [](void* owned) {
            ReleaseMutex(owned);
            CloseHandle(owned);
        });
        return {};
    }
    CloseHandle(mutex);
    return SettingsWriteProblem(path, what, waited == WAIT_TIMEOUT ? EWOULDBLOCK : EIO);
}

}
