#include "app/runtime/SmoothedFrame.h"

namespace tarnwood {

// The Windows build draws only on its own window, whose pixel format brings
// the samples (WGL_ARB_multisample); no host's window needs a framebuffer of
// its own there.
std::unique_ptr<SmoothedFrame> SmoothedFrame::Make(int, int, int)
{
    return nullptr;
}

SmoothedFrame::~SmoothedFrame() = default;

bool SmoothedFrame::Resize(int, int)
{
    return false;
}

void SmoothedFrame::Resolve()
{
}

}
