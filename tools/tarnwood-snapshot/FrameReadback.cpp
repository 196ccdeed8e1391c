/*
 * Reads the frame just drawn back from the current GL context as packed RGB bytes, and writes such
 * bytes out as a PNG. When the surface is multisampled, ReadFrame first blits into a temporary
 * single-sampled renderbuffer through the entry points LookUpFramebufferCalls finds. It then reads
 * from that framebuffer, and afterwards unbinds and deletes both objects. WriteFramePng describes
 * the same bytes to WritePngFile as bottom-up three-channel rows.
 */
#include "tools/tarnwood-snapshot/FrameReadback.h"

#include "resources/PngWriter.h"
#include "tools/tarnwood-snapshot/FramebufferCalls.h"

namespace tarnwood {

bool FramebufferCalls::Complete() const
{
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer && blitFramebuffer
        && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer && renderbufferStorage;
}

Result<std::vector<std::uint8_t>> ReadFrame(int width, int height)
{
    // Three bytes per pixel, multiplied in size_t rather than int; 1024 x 768 gives 2,359,296
    // bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // Read straight from a multisampled window, the back buffer gives one
    // sample of each pixel, unsmoothed, so its samples are first averaged
    // into a single-sampled framebuffer.
    FramebufferCalls gl;
    GLuint resolved = 0;
    GLuint colour = 0;
    if (sampleBuffers > 0) {
        gl = LookUpFramebufferCalls();
        if (!gl.Complete())
            return Problem("the driver has no framebuffer objects to read a multisampled frame through");
        gl.genRenderbuffers(1, &colour);
        gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
        gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl.genFramebuffers(1, &resolved);
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        // Equal source and destination rectangles make this a pure resolve, so GL_NEAREST scales
        // nothing and the samples of each pixel are averaged.
        gl.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    }
    // Packs rows with no padding; with the default alignment of 4, a 1022-pixel row of 3066 bytes
    // would be padded to 3068 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (resolved != 0) {
        // A nonzero `resolved` marks the multisampled path; binding 0 to GL_FRAMEBUFFER returns
        // both read and draw targets to the window before the objects go.
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.deleteFramebuffers(1, &resolved);
        gl.deleteRenderbuffers(1, &colour);
    }
    return pixels;
}

Problem WriteFramePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels)
{
    PixelRows rows;
    rows.bytes = pixels.data();
    rows.width = width;
    rows.height = height;
    rows.channels = 3;
    rows.bottomUp = true;
    return WritePngFile(path, rows);
}

}
