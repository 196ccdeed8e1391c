#pragma once

#include <GL/gl.h>

#include <memory>

namespace tarnwood {

// A multisampled framebuffer of our own that the scene draws into when the
// window's visual has no samples to smooth edges with: a host's window,
// whose visual the host chose. Before every swap the picture is resolved,
// one colour per pixel, into the window's back buffer. Needs the GL context
// current from construction to destruction; while it lives it stays bound,
// so every draw call lands in it.
class SmoothedFrame {
public:
    // Null when the context has no framebuffer objects or refuses `samples`
    // samples at width x height; nothing is left bound then.
    static std::unique_ptr<SmoothedFrame> Make(int width, int height, int samples);
    // Binds the window's framebuffer again and deletes the buffers.
    ~SmoothedFrame();
    SmoothedFrame(const SmoothedFrame&) = delete;
    SmoothedFrame& operator=(const SmoothedFrame&) = delete;

    // Gives the buffers a new size (the window was resized); their content
    // is undefined until the next frame is drawn. False when the new size is
    // refused; the frame then stays at its old size.
    bool Resize(int width, int height);

    // Copies the picture into the window's back buffer, averaged per pixel,
    // and leaves this framebuffer bound for the next frame.
    void Resolve();

private:
    SmoothedFrame(int samples) : samples(samples) {}
    bool Allocate(int width, int height);

    int samples;
    int width = 0;
    int height = 0;
    GLuint framebuffers[2] = {};
    GLuint renderbuffers[3] = {};
};

}
