#pragma once

#include "app/runtime/DisplayHostWindow.h"
#include "app/runtime/SmoothEdges.h"
#include "app/runtime/SmoothedFrame.h"
#include "content/ScreenEdges.h"

#include <functional>
#include <memory>
#include <string>

namespace tarnwood {

class DisplayLossGuard;

// Where and how the Display draws.
struct DisplayOptions {
    // A screensaver host's X window to draw into; 0 opens the program's own
    // full-screen surface.
    unsigned long hostWindow = 0;
    // Never opens the plain context at once; otherwise the multisampled one
    // is tried first, and a host's window is smoothed as SmoothEdges says.
    SmoothEdges smoothEdges = SmoothEdges::Automatic;
    // When not empty, the GL renderer's name that Automatic goes by instead
    // of the driver's own GL_RENDERER: lets tests stand in a hardware
    // renderer on a machine that has none.
    std::string rendererName;
    // Off, the program's own surface is an ordinary window of the requested
    // size with the pointer left visible (look development). Ignored with a
    // host window.
    bool fullScreen = true;
    // Called once SDL video has started, before the GL surface opens: the
    // place to start work on other threads that should overlap the opening.
    // Not before it: starting video may fork a helper, and a child forked
    // while another thread holds an allocator lock can hang before it
    // execs, with this process waiting on it for ever.
    std::function<void()> videoStarted;
};

// The SDL video subsystem, the OpenGL surface (full screen, or a host's
// window) and the fixed-function GL state every drawing step assumes. A
// program that shows the scene (the player's scene mode, the snapshot, the
// soak) holds one, at most one at a time, from before the scene is built
// until after it is deleted.
class Display {
public:
    // Initialises SDL video and opens a full-screen OpenGL mode of width x
    // height pixels; (0, 0, 0) takes the desktop's current mode. Tries a
    // multisampled accelerated context first (unless the options say not to),
    // then a plain one, then a plain one of any kind (SDL's default), for
    // servers that have no visual marked slow. With a host window, draws into that window at its own
    // size instead, with no grab and the cursor left alone; smoothed as the
    // options' SmoothEdges says, through a framebuffer of its own when the
    // host's visual has no samples (not at all where the driver has no
    // framebuffer objects).
    // SDL's off-screen fallback is refused when no display can be reached and
    // the user chose no SDL_VIDEODRIVER.
    // On failure it prints "Video initialization failed: ..." or "Video mode
    // set failed: ..." to stderr and ends the process with exit code 1; it
    // never returns then.
    Display(int width, int height, int depth, const DisplayOptions& options = {});
    // Closes SDL (SDL_Quit).
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Sets the viewport and a 45-degree perspective (near 0.1, far 250) for a
    // surface of w x h pixels (h 0 counts as 1) and recomputes the eye-space
    // ray through the bottom-left window corner. Leaves GL_MODELVIEW current.
    void Resize(int w, int h);

    // Shows the frame drawn since the last call (SDL_GL_SwapBuffers), first
    // resolving it from the framebuffer that smooths a host's window.
    void SwapBuffers();

    // The x of the left screen edge and the y of the bottom screen edge at
    // eye-space depth d (negative: in front of the camera); their negations
    // are the right and top edges.
    double EdgeX(double d) const { return edges.X(d); }
    double EdgeY(double d) const { return edges.Y(d); }

    int Width() const { return width; }
    int Height() const { return height; }
    int Depth() const { return depth; }
    // The screen's edges under the current projection, for placing overlays.
    const ScreenEdges& Edges() const { return edges; }
    // The host's window being drawn into; null on the own full-screen surface.
    DisplayHostWindow* HostWindow() const { return hostWindow.get(); }

private:
    // The steps of opening, in order. ChooseSurface opens the host's window
    // (hostWindowId != 0) or readies the full-screen surface, for SDL and the
    // right X screen; StartVideo starts SDL's video, while the constructor
    // holds the display-loss guard (which it also asks whether X is still
    // there); ChooseSize settles width, height and depth in pixels and bits.
    // Each ends the process with one line (Fail) when it cannot go on.
    void ChooseSurface(unsigned long hostWindowId);
    void StartVideo(bool driverChosen, const DisplayLossGuard& lossGuard);
    void ChooseSize(int w, int h, int d);
    void OpenVideoMode(bool fullScreen, const DisplayOptions& options);
    // Whether a host's window is to be smoothed, once the context is current.
    static bool SmoothsHostWindow(const DisplayOptions& options);
    // The colour, depth and double-buffer attributes every attempt asks for.
    void SetSurfaceAttributes();
    // Stops and starts SDL's video again, which drops every GL attribute and
    // what a failed attempt left behind; sets the surface attributes and the
    // swap interval again. Ends the process (Fail) when video does not start.
    void RestartVideo();
    void SetGlState();

    std::unique_ptr<DisplayHostWindow> hostWindow;
    // The desktop has no window manager to make a full-screen window cover
    // it (see ScreenCover.h).
    bool coverScreen = false;
    // Smooths the edges where the window's visual has no samples.
    std::unique_ptr<SmoothedFrame> smoothed;

    ScreenEdges edges;
    int width = 0;
    int height = 0;
    int depth = 0;
};

}
