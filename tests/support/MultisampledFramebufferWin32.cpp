/*
 * Windows form of the multisampled test framebuffer, with the same two framebuffers and three
 * renderbuffers as on Linux. Here every framebuffer-object call goes through pointers fetched from
 * the driver with wglGetProcAddress. Functions looks them up on first use, so the first
 * MultisampledFramebuffer must be made while a context is current, and the lookup is not repeated.
 * When any pointer is missing, the constructor leaves the object unusable, the destructor does
 * nothing, and Resolved returns an all-zero picture of the right size.
 */
#include "MultisampledFramebuffer.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

namespace tarnwood::test {

namespace {

// Windows' opengl32 exports OpenGL 1.1 alone: the framebuffer-object entry
// points come from the current context's driver. Looked up once, with the
// context EnsureGlContext made current.
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample = nullptr;

    // All eleven must resolve; if one is missing, every member skips its GL work instead of
    // calling a null pointer.
    bool Complete() const
    {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer
            && checkFramebufferStatus && blitFramebuffer && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer
            && renderbufferStorage && renderbufferStorageMultisample;
    }
};

template <typename Function> void Find(Function& function, const char* name)
{
    // The result is stored without a check; Complete later tests for a null pointer from an
    // unsupported name.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

const FramebufferFunctions& Functions()
{
    // A function-local static, so it is initialized once, on the first call, with whatever context
    // is current then.
    static const FramebufferFunctions functions = [] {
        FramebufferFunctions found;
        Find(found.genFramebuffers, "glGenFramebuffers");
        Find(found.deleteFramebuffers, "glDeleteFramebuffers");
        Find(found.bindFramebuffer, "glBindFramebuffer");
        Find(found.framebufferRenderbuffer, "glFramebufferRenderbuffer");
        Find(found.checkFramebufferStatus, "glCheckFramebufferStatus");
        Find(found.blitFramebuffer, "glBlitFramebuffer");
        Find(found.genRenderbuffers, "glGenRenderbuffers");
        Find(found.deleteRenderbuffers, "glDeleteRenderbuffers");
        Find(found.bindRenderbuffer, "glBindRenderbuffer");
        Find(found.renderbufferStorage, "glRenderbufferStorage");
        Find(found.renderbufferStorageMultisample, "glRenderbufferStorageMultisample");
        return found;
    }();
    return functions;
}

}

MultisampledFramebuffer::MultisampledFramebuffer(int width, int height, int samples) : width(width), height(height)
{
    const FramebufferFunctions& gl = Functions();
    // Without the entry points the object keeps usable false and zero object names.
    if (!gl.Complete())
        return;
    gl.genFramebuffers(2, framebuffers);
    gl.genRenderbuffers(3, renderbuffers);
    gl.bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[2]);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[2]);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    GLint got = 0;
    // glGetIntegerv is an OpenGL 1.1 export, so it is called directly; with framebuffer 0 bound it
    // reports that framebuffer's sample count.
    glGetIntegerv(GL_SAMPLES, &got);
    usable = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && got == samples;
}

MultisampledFramebuffer::~MultisampledFramebuffer()
{
    const FramebufferFunctions& gl = Functions();
    // Nothing was created when the lookup failed, so there is nothing to delete.
    if (!gl.Complete())
        return;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(2, framebuffers);
    gl.deleteRenderbuffers(3, renderbuffers);
}

std::vector<std::uint8_t> MultisampledFramebuffer::Resolved() const
{
    // Sized before the check, so a failed lookup still returns width*height*4 zero bytes, for
    // example 256 for 8x8.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    const FramebufferFunctions& gl = Functions();
    if (!gl.Complete())
        return rgba;
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    gl.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    // glPixelStorei and glReadPixels are OpenGL 1.1 calls exported by opengl32 directly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Binding framebuffer 0 again keeps the multisampled target bound, as the header promises.
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    return rgba;
}

}
