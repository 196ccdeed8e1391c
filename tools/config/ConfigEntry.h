#pragma once

#include "tools/config/ConfigProgram.h"

namespace tarnwood {

// What config's entry takes from its part for this platform (mainLinux.cpp,
// mainWin32.cpp), which alone may reach the dialog layers above this one.

// The platform's settings dialog; nullptr when this config was built without
// one (Linux without GTK 3).
SettingsDialog ThisPlatformsSettingsDialog();

// Makes standard output and standard error reach the user before anything is
// printed: on Windows, config is a window program, and its command-line forms
// print to the console it was started from; elsewhere there is nothing to do.
void ConnectStandardStreams();

}
