#pragma once

#include <string>

namespace tarnwood {

// The machine-wide application-data folder. On Linux the first directory of
// $XDG_CONFIG_DIRS (default /etc/xdg), never created here: only writers
// create it, so that looking leaves no trace. On Windows the common
// application-data folder (C:\ProgramData), which the system keeps. No
// trailing separator; empty on Windows when the system names none.
std::string MachineAppDataFolderPath();

// The current user's application-data folder. On Linux $XDG_CONFIG_HOME when
// it is an absolute path, else ~/.config, where ~ is $HOME or, without one,
// the home folder of the user's account. On Windows the user's roaming
// application-data folder (%APPDATA%). Never created here: only writers
// create it, so that reading leaves no trace. No trailing separator. Empty
// only when no such folder can be found at all.
std::string UserAppDataFolder();

}
