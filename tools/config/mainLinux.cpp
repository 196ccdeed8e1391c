/*
 * On Linux the dialog exists only when built with TARNWOOD_WITH_DIALOG, and the standard streams
 * need no connecting.
 */
#include "tools/config/ConfigEntry.h"

#ifdef TARNWOOD_WITH_DIALOG
#include "tools/config/dialog/SettingsDialog.h"
#endif

namespace tarnwood {

SettingsDialog ThisPlatformsSettingsDialog()
{
#ifdef TARNWOOD_WITH_DIALOG
    return RunSettingsDialog;
#else
    return nullptr;
#endif
}

void ConnectStandardStreams()
{
}

}
