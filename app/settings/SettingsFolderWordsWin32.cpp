/*
 * Gives the Windows wording for settings-folder advice, naming the application-data folders and
 * running as an administrator. The static table is built on the first call, and the reference
 * stays valid afterwards.
 */
#include "app/settings/SettingsFolderWords.h"

namespace tarnwood {

const SettingsFolderWords& ThisPlatformsSettingsFolderWords()
{
    static const SettingsFolderWords words = {
        .machineFolder = " (the common application-data folder of this computer)",
        .userFolder = " (your application-data folder, %APPDATA%)",
        .userFolderAdvice = "Make that folder writable for you.",
        .asAdministrator = "as an administrator (from a command prompt started with \"Run as administrator\")",
        .asSomeoneWhoMayChangeIt = "as someone who may change that folder (for example as an administrator)",
        .findUserFolder = "find your application-data folder for your own settings",
    };
    return words;
}

}
