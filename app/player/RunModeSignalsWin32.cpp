#include "app/player/RunModeSignals.h"

#include "app/runtime/SceneWindowWin32.h"

#include <windows.h>

namespace tarnwood {

// Windows has no stop signals. What asks a run to stop there is a close
// request to the scene window (WM_CLOSE, the end of the session) or, for a
// program started from a console, Ctrl+C, Ctrl+Break or the console's
// closing; each is answered as a stop signal is on Linux.

namespace {

BOOL WINAPI OnConsoleControl(DWORD)
{
    RequestSceneWindowClose();
    return TRUE;
}

}

void CatchStopSignals()
{
    static const BOOL installed = SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    (void)installed;
}

// Nothing to hold back: the player the screensaver mode starts has a window
// of its own, which Windows' host ends through the player's input.
void HoldStopSignals()
{
}

bool StopSignalReceived()
{
    return SceneWindowCloseRequested();
}

int StopSignalDescriptor()
{
    return -1;
}

void ForwardStopSignalsTo(pid_t)
{
}

}
