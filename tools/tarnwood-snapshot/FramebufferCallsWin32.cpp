/*
 * Finds the framebuffer-object functions by name through wglGetProcAddress, which answers for the
 * context current at the call. LookUpFramebufferCalls must therefore run after the Display's
 * context is made current.
 */
#include <windows.h>

#include "tools/tarnwood-snapshot/FramebufferCalls.h"

namespace tarnwood {

namespace {

template <typename Function> void Find(Function& function, const char* name)
{
    // The PROC result goes through a plain function-pointer type before the typed one; a name the
    // driver lacks leaves the entry null.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

}

FramebufferCalls LookUpFramebufferCalls()
{
    FramebufferCalls calls;
    Find(calls.genFramebuffers, "glGenFramebuffers");
    Find(calls.deleteFramebuffers, "glDeleteFramebuffers");
    Find(calls.bindFramebuffer, "glBindFramebuffer");
    Find(calls.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Find(calls.blitFramebuffer, "glBlitFramebuffer");
    Find(calls.genRenderbuffers, "glGenRenderbuffers");
    Find(calls.deleteRenderbuffers, "glDeleteRenderbuffers");
    Find(calls.bindRenderbuffer, "glBindRenderbuffer");
    Find(calls.renderbufferStorage, "glRenderbufferStorage");
    return calls;
}

}
