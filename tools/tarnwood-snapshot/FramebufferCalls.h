#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace tarnwood {

// The framebuffer-object entry points the snapshot reads a multisampled
// frame through. Linux's GL library exports them; Windows' opengl32 has
// OpenGL 1.1 alone, and there they come from the current context's driver.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;

    // Whether every entry point was found.
    bool Complete() const;
};

// The entry points of the current context's driver; the Display's context
// must be current. Entries the driver lacks are null.
FramebufferCalls LookUpFramebufferCalls();

}
