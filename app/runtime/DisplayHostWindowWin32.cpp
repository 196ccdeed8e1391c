#include "app/runtime/DisplayHostWindow.h"

namespace tarnwood {

// Hosts that hand the program a window of their own are X11's; Windows'
// screensaver host starts /s (full screen) or /p (the preview pane), so the
// Windows build has no host window and no desktop root to draw into.

Result<std::unique_ptr<DisplayHostWindow>> DisplayHostWindow::Open(unsigned long)
{
    return Problem("drawing into another program's window is for X11 hosts; on Windows the host starts /s or /p");
}

DisplayHostWindow::~DisplayHostWindow() = default;

unsigned long DisplayHostWindow::DesktopRootWindow()
{
    return 0;
}

bool DisplayHostWindow::Gone() const
{
    return destroyed;
}

bool DisplayHostWindow::Update()
{
    return false;
}

}
