#pragma once

namespace tarnwood {

// The words that tell people where this platform keeps the settings files
// and how to get the right to change them, for the advice after a failed
// change (DescribeWriteFailure).
struct SettingsFolderWords {
    // After the machine-wide folder's path: which folder that is.
    const char* machineFolder;
    // After the user's folder's path: which folder that is.
    const char* userFolder;
    // What the user can do when their own folder cannot be written.
    const char* userFolderAdvice;
    // How to run the settings program with the right to change the
    // machine-wide folder, after "Run config --system ".
    const char* asAdministrator;
    // The same for the folder a symbolic link leads into.
    const char* asSomeoneWhoMayChangeIt;
    // The step that failed when there is no folder for the user's own file.
    const char* findUserFolder;
};

// This platform's words.
const SettingsFolderWords& ThisPlatformsSettingsFolderWords();

}
