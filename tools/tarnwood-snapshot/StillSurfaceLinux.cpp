#include "tools/tarnwood-snapshot/StillSurface.h"

#include <cstdlib>

namespace tarnwood {

Result<std::unique_ptr<Display>> OpenStillDisplay(int width, int height)
{
    // Render straight into a window of the requested size: the default
    // scaling path draws into a multisampled framebuffer of SDL's own, which
    // glReadPixels cannot read.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    return std::make_unique<Display>(width, height, 32);
}

}
