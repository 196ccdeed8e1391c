#include "tools/tarnwood-snapshot/StillSurface.h"

namespace tarnwood {

std::unique_ptr<Display> OpenStillDisplay(int width, int height)
{
    // The full-screen window covers the monitor and scales the picture to
    // it; an ordinary window's client area is the requested size itself.
    DisplayOptions windowed;
    windowed.fullScreen = false;
    return std::make_unique<Display>(width, height, 32, windowed);
}

}
