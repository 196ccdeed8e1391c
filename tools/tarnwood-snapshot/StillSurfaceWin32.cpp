#include <windows.h>

#include "tools/tarnwood-snapshot/StillSurface.h"

#include <string>

namespace tarnwood {

namespace {

Problem DoesNotFit(int width, int height, int gotWidth, int gotHeight)
{
    return Problem("a " + std::to_string(width) + "x" + std::to_string(height)
                   + " still needs a window that fits the screen with its frame; it would get "
                   + std::to_string(gotWidth) + "x" + std::to_string(gotHeight));
}

}

Result<std::unique_ptr<Display>> OpenStillDisplay(int width, int height)
{
    // The full-screen window covers the monitor and scales the picture to
    // it; an ordinary window's client area is the requested size itself, as
    // long as the window with its frame (the Display's overlapped window)
    // fits the screen: Windows shrinks it to the screen otherwise, and the
    // rows beyond are never drawn. Checked before the window exists, as
    // Wine fails on destroying a window it has just shrunk.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int frameWidth = frame.right - frame.left - width;
    const int frameHeight = frame.bottom - frame.top - height;
    if (width + frameWidth > screenWidth || height + frameHeight > screenHeight)
        return DoesNotFit(width, height, screenWidth - frameWidth, screenHeight - frameHeight);
    DisplayOptions windowed;
    windowed.fullScreen = false;
    auto display = std::make_unique<Display>(width, height, 32, windowed);
    RECT client{};
    GetClientRect(WindowFromDC(wglGetCurrentDC()), &client);
    if (client.right < width || client.bottom < height)
        return DoesNotFit(width, height, client.right, client.bottom);
    return display;
}

}
