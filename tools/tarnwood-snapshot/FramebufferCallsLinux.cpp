// Linux's GL library exports the framebuffer-object functions themselves.
#define GL_GLEXT_PROTOTYPES

#include "tools/tarnwood-snapshot/FramebufferCalls.h"

namespace tarnwood {

// Takes the addresses of the exported functions that GL_GLEXT_PROTOTYPES declares; a linked
// function's address is not null, so Complete() holds here.
FramebufferCalls LookUpFramebufferCalls()
{
    FramebufferCalls calls;
    calls.genFramebuffers = glGenFramebuffers;
    calls.deleteFramebuffers = glDeleteFramebuffers;
    calls.bindFramebuffer = glBindFramebuffer;
    calls.framebufferRenderbuffer = glFramebufferRenderbuffer;
    calls.blitFramebuffer = glBlitFramebuffer;
    calls.genRenderbuffers = glGenRenderbuffers;
    calls.deleteRenderbuffers = glDeleteRenderbuffers;
    calls.bindRenderbuffer = glBindRenderbuffer;
    calls.renderbufferStorage = glRenderbufferStorage;
    return calls;
}

}
