#include "app/settings/SettingsStore.h"

#include "platform/AppDataFolder.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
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

bool StartingSettings(const SettingsLocations& locations, SettingsScope scope, Settings& settings, WriteFailure& failure)
{
    const std::string& source = scope == SettingsScope::User ? locations.Effective() : locations.machine;
    const SettingsFileRead read = ReadSettingsFile(source);
    if (read.Unreadable()) {
        failure.error = read.error;
        failure.step = "read " + source;
        failure.unreadFile = source;
        return false;
    }
    settings = read.settings;
    return true;
}

bool SettingsLocations::OwnFileApplies() const
{
    if (Effective() != user)
        return false;
    return !ReadSettingsFile(user).Unreadable();
}

namespace {

bool HaveTarget(const std::string& path, WriteFailure& failure)
{
    if (!path.empty())
        return true;
    failure.error = ENOENT;
    failure.step = "find a home folder for your own settings ($HOME is not set)";
    return false;
}

}

bool ChangeSettings(const SettingsLocations& locations, SettingsScope scope,
                    const std::function<void(Settings&)>& change, Settings& written, WriteFailure& failure)
{
    const std::string& target = TargetFile(locations, scope);
    if (!HaveTarget(target, failure))
        return false;
    SettingsFolderLock lock;
    if (!lock.Acquire(target, kSettingsLockTimeoutMs, failure))
        return false;
    Settings settings;
    if (!StartingSettings(locations, scope, settings, failure))
        return false;
    change(settings);
    if (!WriteSettingsFile(target, settings, failure))
        return false;
    written = settings;
    return true;
}

bool ResetSettings(const SettingsLocations& locations, SettingsScope scope, WriteFailure& failure)
{
    const std::string& target = TargetFile(locations, scope);
    if (!HaveTarget(target, failure))
        return false;
    if (scope == SettingsScope::User && access(target.c_str(), F_OK) != 0 && errno == ENOENT)
        return true;
    SettingsFolderLock lock;
    if (!lock.Acquire(target, kSettingsLockTimeoutMs, failure))
        return false;
    if (scope == SettingsScope::User)
        return RemoveSettingsFile(target, failure);
    return WriteSettingsFile(target, Settings(), failure);
}

bool MachineSettingsWritable(const SettingsLocations& locations)
{
    if (access(locations.machine.c_str(), F_OK) == 0)
        return access(locations.machine.c_str(), W_OK) == 0;
    std::string folder = FolderOf(locations.machine);
    while (access(folder.c_str(), F_OK) != 0 && folder != "/" && folder != ".")
        folder = FolderOf(folder);
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string DescribeWriteFailure(const std::string& path, SettingsScope scope, const WriteFailure& failure,
                                 const std::string& configName)
{
    const std::string folder = FolderOf(path);
    if (!failure.unreadFile.empty())
        return "cannot change the settings: cannot read the settings file " + failure.unreadFile + ": "
            + OpenErrorText(failure.error)
            + ".\nA settings file that cannot be read is never replaced, so that the settings in it are not lost. "
              "Make it a readable file again, or remove it, and try again.\nNothing was changed.\n";
    std::string text = "cannot write the settings file " + path + ": could not " + failure.step + ": "
        + std::strerror(failure.error) + ".\n";
    switch (failure.error) {
    case EACCES:
    case EPERM:
        if (scope == SettingsScope::Machine)
            text += "The machine-wide settings, for every user without settings of their own, are kept in " + folder
                + " (the first folder of $XDG_CONFIG_DIRS, /etc/xdg by default), which only an "
                  "administrator may change. Run "
                + configName
                + " --system as an administrator (for example with sudo), "
                  "or leave out --system to change only your own settings.\n";
        else
            text += "Your own settings are kept in " + folder
                + " ($XDG_CONFIG_HOME, or ~/.config when it is not set). Make that folder writable for you, "
                  "or set $XDG_CONFIG_HOME to a folder you can write.\n";
        break;
    case EROFS:
        text += "The folder " + folder + " is on a file system that is mounted read-only.\n";
        break;
    case ENOSPC:
    case EDQUOT:
        text += "The disk that holds " + folder
            + " is full (or your share of it is used up). "
              "Free some space there and try again.\n";
        break;
    case EWOULDBLOCK:
        text += "Another program kept the settings locked for " + std::to_string(kSettingsLockTimeoutMs / 1000)
            + " seconds while changing them. Try again in a moment.\n";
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
