/*
 * Gives the Linux wording for settings-folder advice, naming the XDG folders and sudo. The static
 * table is built on the first call, and the reference stays valid for the rest of the program.
 */
#include "app/settings/SettingsFolderWords.h"

namespace tarnwood {

const SettingsFolderWords& ThisPlatformsSettingsFolderWords()
{
    static const SettingsFolderWords words = {
        .machineFolder = " (the first folder of $XDG_CONFIG_DIRS, /etc/xdg by default)",
        .userFolder = " ($XDG_CONFIG_HOME, or ~/.config when it is not set)",
        .userFolderAdvice = "Make that folder writable for you, or set $XDG_CONFIG_HOME to a folder you can write.",
        .asAdministrator = "as an administrator (for example with sudo)",
        .asSomeoneWhoMayChangeIt = "as someone who may change that folder (for example with sudo)",
        .findUserFolder = "find a home folder for your own settings ($HOME is not set)",
    };
    return words;
}

}
