#pragma once

#include <windows.h>

namespace tarnwood {

// The Windows build's scene window, which the `Display` makes and owns and
// the input events and stop requests are read from.

// A stop request for the scene window: WM_CLOSE (Alt+F4, a polite end from
// another program) or the end of the session. Answered as a stop signal is
// on Linux: the run ends at once with exit code 0. Any thread.
bool SceneWindowCloseRequested();

// Records a stop request; called by the window procedure, and by a console's
// Ctrl+C handler on its own thread.
void RequestSceneWindowClose();

// The pointer position last seen in the scene window's client area; a mouse
// message at that position is no motion (Windows sends one unprompted when
// the window appears). Only on the thread that made the `Display`.
POINT& LastPointerPosition();

}
