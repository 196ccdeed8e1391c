#include "tools/config/ConfigEntry.h"
#include "tools/config/windialog/SettingsWindow.h"

#include <cstdio>
#include <windows.h>

namespace tarnwood {

namespace {

bool HasHandle(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}

SettingsDialog ThisPlatformsSettingsDialog()
{
    return RunSettingsWindow;
}

void ConnectStandardStreams()
{
    // A stream that came with a handle (redirected to a file or a pipe, or
    // under Wine the terminal) keeps it. A window program started from a
    // console gets none, so it borrows that console; started from Explorer
    // or Screen Saver Settings there is none to borrow, and only the dialog
    // speaks.
    const bool outMissing = !HasHandle(STD_OUTPUT_HANDLE);
    const bool errMissing = !HasHandle(STD_ERROR_HANDLE);
    if ((!outMissing && !errMissing) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // A stream that cannot be reopened writes nowhere, as it did before.
    if (outMissing)
        static_cast<void>(std::freopen("CONOUT$", "w", stdout));
    if (errMissing)
        static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}

}
