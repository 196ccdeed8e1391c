// The framebuffer-object entry points.
#define GL_GLEXT_PROTOTYPES

#include "app/runtime/SmoothedFrame.h"

#include <GL/glext.h>
#include <cstring>
#include <string>

namespace tarnwood {

namespace {

bool HasFramebufferObjects()
{
    // On a context older than 3.0 the extension string is the only sign of framebuffer objects.
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    const std::string names = extensions != nullptr ? reinterpret_cast<const char*>(extensions) : "";
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    // Clears the GL_INVALID_ENUM that a pre-3.0 context raises for GL_MAJOR_VERSION (major then
    // stays 0), so that Allocate's glGetError check does not see it.
    glGetError();
    return major >= 3 || names.find("GL_ARB_framebuffer_object") != std::string::npos;
}

}

std::unique_ptr<SmoothedFrame> SmoothedFrame::Make(int width, int height, int samples)
{
    if (!HasFramebufferObjects())
        return nullptr;
    std::unique_ptr<SmoothedFrame> frame(new SmoothedFrame(samples));
    glGenFramebuffers(2, frame->framebuffers);
    glGenRenderbuffers(3, frame->renderbuffers);
    // The frame is dropped here, and its destructor binds framebuffer 0 and deletes the names just
    // made.
    if (!frame->Allocate(width, height))
        return nullptr;
    return frame;
}

SmoothedFrame::~SmoothedFrame()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(3, renderbuffers);
}

bool SmoothedFrame::Resize(int newWidth, int newHeight)
{
    // An unchanged size keeps the buffers and their content as they are.
    if (newWidth == width && newHeight == height)
        return true;
    const int oldWidth = width;
    const int oldHeight = height;
    if (Allocate(newWidth, newHeight))
        return true;
    // The old size is allocated again so that the frame stays usable at that size.
    Allocate(oldWidth, oldHeight);
    return false;
}

// The multisampled colour and depth buffers, and a single-sampled colour
// buffer that they are resolved into first: a multisampled buffer may only
// be resolved into one of its own format, and the window's is the visual's.
bool SmoothedFrame::Allocate(int newWidth, int newHeight)
{
    // A zero or negative size, such as a minimised window's 0x0, becomes 1x1, because storage
    // needs a positive size.
    width = newWidth > 0 ? newWidth : 1;
    height = newHeight > 0 ? newHeight : 1;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[2]);
    // The single-sampled resolve target is checked while it is bound, before the multisampled
    // framebuffer replaces it.
    const bool resolvable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    GLint got = 0;
    // With framebuffers[0] bound, GL_SAMPLES reports the samples the storage actually got; an
    // implementation may give more than were asked, and then the frame is refused.
    glGetIntegerv(GL_SAMPLES, &got);
    // glGetError also catches a failed storage call, such as a sample count above the context's
    // maximum.
    const bool usable = resolvable && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE
        && got == samples && glGetError() == GL_NO_ERROR;
    if (!usable)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return usable;
}

void SmoothedFrame::Resolve()
{
    // The first blit resolves the multisampled colour into renderbuffers[2], whose format is the
    // same RGBA8.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The second blit copies that single-sampled picture into the window's back buffer, at the
    // same size, so no filtering is needed.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binding GL_FRAMEBUFFER sets both the read and the draw target back to the multisampled
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
}

}
