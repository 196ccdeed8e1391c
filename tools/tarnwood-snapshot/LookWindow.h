#pragma once

#include "app/settings/Settings.h"
#include "tools/tarnwood-snapshot/SnapshotOptions.h"

namespace tarnwood {

// The look-development window: the scene in real time until Escape or the
// window closes. R deletes the scene, which gives back every archive, and
// builds it again, so the archives are read anew from the install
// directory; S saves the frame on screen to the --out file. Returns the exit
// code: 0 closed, 1 failure (message on stderr), 2 where the build has no
// such window.
int RunLookWindow(const SnapshotOptions& options, const Settings& settings);

}
