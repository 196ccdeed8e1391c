/*
 * Takes the settings lock on Linux with a non-blocking exclusive flock on the open folder, and
 * keeps the descriptor in held so the lock lasts as long as the object.
 */
#include "app/settings/SettingsWriter.h"

#include "platform/FolderFd.h"

#include <cerrno>
#include <sys/file.h>

namespace tarnwood {

Problem SettingsFolderLock::TryLock(const std::string& path, const std::string& folder)
{
    UniqueFd folderFd = OpenFolder(folder, FolderUse::Read);
    if (!folderFd.Valid())
        return SettingsWriteProblem(path, "open the folder " + folder, errno);
    for (;;) {
        if (flock(folderFd.Get(), LOCK_EX | LOCK_NB) == 0) {
            held = std::make_shared<UniqueFd>(std::move(folderFd));
            return {};
        }
        // An interrupted call is retried. A lock held elsewhere fails with EWOULDBLOCK, which
        // Acquire waits on.
        if (errno != EINTR)
            return SettingsWriteProblem(path, "lock the folder " + folder + " against other changes to the settings",
                                        errno);
    }
}

}
