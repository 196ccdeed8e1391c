#include "tools/tarnwood-snapshot/StillSurface.h"

#include <cstdlib>

namespace tarnwood {

Result<std::unique_ptr<Display>> OpenStillDisplay(int width, int height)
{
    // Render straight into a window of the requested size: the default
    // scaling path draws into a multisampled framebuffer of SDL's own, which
    // glReadPixels cannot read. An ordinary window, not a full-screen one,
    // which is made to cover the screen where there is no window manager:
    // each frame would then clear and show the whole screen, not the still.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    DisplayOptions windowed;
    windowed.fullScreen = false;
    return std::make_unique<Display>(width, height, 32, windowed);
}

}
