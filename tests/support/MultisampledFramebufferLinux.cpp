// The framebuffer-object entry points.
#define GL_GLEXT_PROTOTYPES

#include "MultisampledFramebuffer.h"

#include <GL/glext.h>

namespace tarnwood::test {

// Framebuffer 0 draws into multisampled colour (renderbuffer 0) and depth (renderbuffer 1);
// framebuffer 1 holds single-sample colour (renderbuffer 2) for resolving. Framebuffer 0 is bound
// last, so it stays bound for drawing and reading.
MultisampledFramebuffer::MultisampledFramebuffer(int width, int height, int samples) : width(width), height(height)
{
    glGenFramebuffers(2, framebuffers);
    glGenRenderbuffers(3, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[2]);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    GLint got = 0;
    // Queried with framebuffer 0 bound, so it reports the samples actually allocated, which may
    // exceed the request; any mismatch marks the object unusable.
    glGetIntegerv(GL_SAMPLES, &got);
    usable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && got == samples;
}

MultisampledFramebuffer::~MultisampledFramebuffer()
{
    // Binding 0 first returns drawing to the window before the objects are deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(3, renderbuffers);
}

std::vector<std::uint8_t> MultisampledFramebuffer::Resolved() const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    // The blit resolves the samples into framebuffer 1; both rectangles are the same size, so
    // GL_NEAREST copies without scaling.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // Rows are read tightly packed to match a vector of width*height*4 bytes, for example 16384
    // bytes for 64x64.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Framebuffer 0 is bound again so later drawing stays multisampled.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    return rgba;
}

}
