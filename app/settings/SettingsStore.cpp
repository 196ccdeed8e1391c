#include "app/settings/SettingsStore.h"

#include "app/settings/SettingsFolderWords.h"
#include "platform/AppDataFolder.h"
#include "platform/FollowLinks.h"
#include "platform/PathText.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <unistd.h>

namespace tarnwood {

SettingsLocations SettingsLocations::ForThisUser()
{
    return {UserSettingsFilePath(), MachineSettingsFilePath()};
}

const std::string& TargetFile(const SettingsLocations& locations, SettingsScope scope)
{
    return scope == SettingsScope::User ? locations.user : locations.machine;
}

Result<Settings> StartingSettings(const SettingsLocations& locations, SettingsScope scope)
{
    const std::string& source = scope == SettingsScope::User ? locations.Effective() : locations.machine;
    const SettingsFileRead read = ReadSettingsFile(source);
    if (read.Unreadable()) {
        // Words alone: the advice is here, not to be given by the reason's errno.
        const Problem unread("cannot read the settings file " + source, read.why);
        return Problem("cannot change the settings: " + unread.Text()
                       + ".\nA settings file that cannot be read is never replaced, so that the settings in it are not "
                         "lost. Make it a readable file again, or remove it, and try again");
    }
    return read.settings;
}

bool SettingsLocations::OwnFileApplies() const
{
    if (Effective() != user)
        return false;
    return !ReadSettingsFile(user).Unreadable();
}

namespace {

Problem NoTarget(const std::string& path)
{
    if (!path.empty())
        return {};
    return SettingsWriteProblem(path, ThisPlatformsSettingsFolderWords().findUserFolder, ENOENT);
}

}

Result<std::string> WrittenFile(const SettingsLocations& locations, SettingsScope scope)
{
    const std::string& target = TargetFile(locations, scope);
    if (Problem problem = NoTarget(target))
        return problem;
    Result<std::string> followed = FollowLinks(target);
    if (!followed)
        return Problem("cannot write the settings file " + target, followed.Why());
    return followed;
}

Result<Settings> ChangeSettings(const SettingsLocations& locations, SettingsScope scope,
                                const std::function<void(Settings&)>& change)
{
    const Result<std::string> written = WrittenFile(locations, scope);
    if (!written) {
        // A loop of links is a file that cannot be read as well: refused in
        // the words, and with the advice, given for every such file.
        Result<Settings> starting = StartingSettings(locations, scope);
        return starting ? Result<Settings>(written.Why()) : starting;
    }
    // The lock is on the folder that is written, so that changes made
    // through the link and through the file's own name wait for each other.
    SettingsFolderLock lock;
    if (Problem problem = lock.Acquire(*written, kSettingsLockTimeoutMs))
        return problem;
    Result<Settings> settings = StartingSettings(locations, scope);
    if (!settings)
        return settings;
    change(*settings);
    if (Problem problem = WriteSettingsFile(*written, *settings))
        return problem;
    return settings;
}

Problem ResetSettings(const SettingsLocations& locations, SettingsScope scope)
{
    const std::string& target = TargetFile(locations, scope);
    if (Problem problem = NoTarget(target))
        return problem;
    // Nothing of the user's own to remove, also behind a link that dangles
    // (wherever it points): no folder is made and nothing is locked for it.
    if (scope == SettingsScope::User && access(target.c_str(), F_OK) != 0 && errno == ENOENT)
        return {};
    const Result<std::string> written = WrittenFile(locations, scope);
    if (!written)
        return written.Why();
    SettingsFolderLock lock;
    if (Problem problem = lock.Acquire(*written, kSettingsLockTimeoutMs))
        return problem;
    // A link stays: it then dangles, which reads as no file of the user's
    // own, and the next change creates its target again.
    if (scope == SettingsScope::User)
        return RemoveSettingsFile(*written);
    return WriteSettingsFile(*written, Settings());
}

bool MachineSettingsWritable(const SettingsLocations& locations)
{
    const Result<std::string> followed = FollowLinks(locations.machine);
    const std::string& file = followed ? *followed : locations.machine;
    if (access(file.c_str(), F_OK) == 0)
        return access(file.c_str(), W_OK) == 0;
    std::string folder = FolderOf(file);
    // Up to the root or ".", whose folder is themselves.
    while (access(folder.c_str(), F_OK) != 0 && FolderOf(folder) != folder)
        folder = FolderOf(folder);
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string DescribeWriteFailure(const std::string& path, SettingsScope scope, const Problem& problem,
                                 const std::string& configName)
{
    // Behind a link, the folder that matters is the one the new file is made in.
    const Result<std::string> followed = FollowLinks(path);
    const std::string& written = followed ? *followed : path;
    const std::string folder = FolderOf(written);
    const SettingsFolderWords& words = ThisPlatformsSettingsFolderWords();
    std::string text = problem.Text() + ".\n";
    // Every way of saying that the disk takes no more gets the same advice.
    switch (IsNoSpaceError(problem.Error()) ? ENOSPC : problem.Error()) {
    case EACCES:
    case EPERM:
        if (written != path && scope == SettingsScope::Machine)
            text += path + " is a symbolic link to " + written + ", so the new settings are written in " + folder
                + ". Run " + configName + " --system " + words.asSomeoneWhoMayChangeIt
                + ", or leave out --system to change only your own settings.\n";
        else if (written != path)
            text += path + " is a symbolic link to " + written + ", so your new settings are written in " + folder
                + ". Make that folder writable for you, or make the link point to a file in a folder you can "
                  "write.\n";
        else if (scope == SettingsScope::Machine)
            text += "The machine-wide settings, for every user without settings of their own, are kept in " + folder
                + words.machineFolder + ", which only an administrator may change. Run " + configName + " --system "
                + words.asAdministrator + ", or leave out --system to change only your own settings.\n";
        else
            text += "Your own settings are kept in " + folder + words.userFolder + ". " + words.userFolderAdvice + "\n";
        break;
    case EROFS:
        text += "The folder " + folder + " is on a file system that is mounted read-only.\n";
        break;
    case ENOSPC:
        text += "The disk that holds " + folder
            + " is full (or your share of it is used up). "
              "Free some space there and try again.\n";
        break;
    case EWOULDBLOCK:
        text += "Another program kept the settings locked for " + std::to_string(kSettingsLockTimeoutMs / 1000)
            + " seconds while changing them. Try again in a moment.\n";
        break;
    case ELOOP:
        text += path
            + " is a loop of symbolic links, or a chain of them too long to follow. Remove it, or make it point to a "
              "file, and try again.\n";
        break;
    case ENOTDIR:
    case EEXIST:
        text += "Something that is not a folder stands where the folder " + folder + " should be.\n";
        break;
    default:
        break;
    }
    return text + "Nothing was changed.\n";
}

}
