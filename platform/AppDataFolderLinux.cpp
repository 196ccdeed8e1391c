/*
 * Finds the user and machine configuration folders following the XDG rules. The machine folder
 * comes from the first configured directory; the user folder comes from an absolute
 * $XDG_CONFIG_HOME, else the home folder plus "/.config". Trailing slashes are stripped from each
 * result, keeping a lone "/".
 */
#include "platform/AppDataFolder.h"

#include "platform/RegistryString.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarnwood {

namespace {

std::string WithoutTrailingSlashes(std::string folder)
{
    // The size > 1 test keeps the root "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // An empty $HOME counts as unset, so the account's entry is tried instead.
    if (home != nullptr && *home != '\0')
        return home;
    const passwd* account = getpwuid(getuid());
    if (account != nullptr && account->pw_dir != nullptr)
        return account->pw_dir;
    return {};
}

}

std::string MachineAppDataFolderPath()
{
    return WithoutTrailingSlashes(FirstConfigDirectory());
}

std::string UserAppDataFolder()
{
    // A relative $XDG_CONFIG_HOME is invalid and must be ignored.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return WithoutTrailingSlashes(configHome);
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    const std::string base = WithoutTrailingSlashes(home);
    // A home of "/" yields "/.config" rather than "//.config".
    return (base == "/" ? std::string() : base) + "/.config";
}

}
