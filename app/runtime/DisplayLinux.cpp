#include "app/runtime/Display.h"

#include "app/runtime/DisplayLossGuard.h"
#include "app/runtime/ScreenCover.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

namespace tarnwood {

namespace {

void QuitVideoAtExit()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_Quit();
}

[[noreturn]] void Fail(const char* what, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", what, reason.c_str());
    SDL_Quit();
    std::exit(1);
}

// SDL falls back to drivers that show nothing when no display can be
// reached; a screensaver that nobody can see or stop is worse than none.
bool ShowsNothing(const char* driver)
{
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

std::string NoDisplayReason()
{
    const char* name = std::getenv("DISPLAY");
    return std::string("no display to draw on (DISPLAY is ")
        + (name != nullptr ? "'" + std::string(name) + "'" : "not set")
        + "; set SDL_VIDEODRIVER to choose a video driver yourself)";
}

// Keeps SDL to X screen `screen` of $DISPLAY. Measured with SDL 2.26 under
// sdl12-compat 1.2.60 on an X server of two screens (Xvfb, each screen with
// its RandR output): SDL lists the outputs of all screens as its displays,
// screen 0's first even when DISPLAY names screen 1, and creates the GL
// context for the visual of the display that the window's position falls
// in. Every screen starts at (0, 0), so that is screen 0's: a window on
// screen 1 failed with "Could not create GL context" (a host's window, and
// the root window, whatever screen DISPLAY named), and the full-screen
// window opened on screen 0 with DISPLAY=:N.1. Without RandR, SDL lists
// DISPLAY's default screen alone, and both draw there. So on any screen
// but 0, DISPLAY names that screen and RandR is left unused: a host's
// window needs no mode switch, and a full-screen mode other than the
// desktop's is then set through XVidMode where the server has it. Screen 0
// keeps SDL's defaults.
void DrawOnScreen(int screen)
{
    const char* name = std::getenv("DISPLAY");
    if (screen == 0 || name == nullptr)
        return;
    setenv("DISPLAY", DisplayNameForScreen(name, screen).c_str(), 1);
    setenv("SDL_VIDEO_X11_XRANDR", "0", 1);
}

// Where $DISPLAY names an X server and no Wayland display is named, SDL
// would go on to Wayland when X fails, whose library prints a line of its
// own before SDL falls back to drawing nothing: an X server that cannot be
// reached, or that dies while SDL starts, is reported in our one line only.
// Returns whether it chose the driver; SDL reads the choice only while it starts.
bool HoldToX11(const DisplayLossGuard& reachable)
{
    if (!IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return false;
    const char* name = std::getenv("DISPLAY");
    if (!reachable.Connected())
        Fail("Video initialization failed", std::string("cannot open the X display '") + name + "'");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

// SDL connects to the D-Bus session and system buses whenever it starts,
// for screen-saver inhibition, input methods and thread priorities, none of
// which the scene uses. libdbus waits for a bus's answer without a time
// limit, so a bus that takes the connection and never answers (a frozen
// daemon, a stale proxy at the bus's address) would hold the scene back for
// good; and where no session bus is named, libdbus would start one through
// dbus-launch, which stays on the X display with its daemon after we have
// gone. An address of no known kind makes each connection fail at once. The
// programs that show the scene start no others, so only they are affected.
void KeepSdlOffTheBuses()
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:", 1);
}

}

Display::Display(int w, int h, int d, const DisplayOptions& options)
{
    const bool driverChosen = IsSet("SDL_VIDEODRIVER");
    // Nothing names a display: SDL would probe Wayland, whose library prints
    // a line of its own (about XDG_RUNTIME_DIR), and then fall back to a
    // driver that shows nothing. Refused first, the one line is ours.
    if (!driverChosen && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
        Fail("Video initialization failed", NoDisplayReason());
    ChooseSurface(options.hostWindow);
    // The host's window or the X server may vanish at any moment while SDL
    // opens the surface, up to the video mode, and SDL and Mesa crash on some
    // of those moments; the guard turns them into the ends they stand for
    // (see its file).
    if (!hostWindow)
        EndOnLostDisplay();
    const DisplayLossGuard lossGuard(options.hostWindow);
    StartVideo(driverChosen, lossGuard);
    // SDL is connected now: the looks' connection can go without the
    // server resetting under us.
    DisplayHostWindow::ReleaseDesktop();
    ChooseSize(w, h, d);
    if (options.videoStarted)
        options.videoStarted();
    OpenVideoMode(!hostWindow && options.fullScreen, options);
    const bool covered = !hostWindow && options.fullScreen && coverScreen && CoverScreenWithSdlWindow();
    // The host owns its window's pointer and keyboard.
    if (!hostWindow && options.fullScreen)
        SDL_ShowCursor(SDL_DISABLE);
    if (covered)
        DiscardPointerMotion();
    // A fatal error later on (a missing archive) ends the process with exit()
    // while the full-screen mode is up; SDL_Quit at exit gives the desktop
    // back. It does nothing once the destructor has already closed SDL.
    static const int quitAtExit = std::atexit(QuitVideoAtExit);
    (void)quitAtExit;
}

void Display::ChooseSurface(unsigned long hostWindowId)
{
    if (hostWindowId != 0) {
        Result<std::unique_ptr<DisplayHostWindow>> opened = DisplayHostWindow::Open(hostWindowId);
        if (!opened) {
            const std::string& problem = opened.Why().Text();
            Fail(problem.rfind("cannot open", 0) == 0 ? "Video initialization failed" : "Video mode set failed", problem);
        }
        hostWindow = std::move(*opened);
        DrawOnScreen(hostWindow->Screen());
        // SDL adopts the window instead of making its own; GL renders
        // straight into it, so a resize only needs a new viewport.
        setenv("SDL_WINDOWID", std::to_string(hostWindowId).c_str(), 1);
        setenv("SDL_VIDEO_FOREIGN_WINDOW_OPENGL", "1", 1);
        setenv("SDL12COMPAT_OPENGL_SCALING", "0", 1);
        return;
    }
    // The cursor is hidden on the full-screen surface, which puts the
    // pointer into relative mode; by default that reads raw motion only,
    // and absolute pointers (tablets, remote desktops, virtual machines)
    // would never move the "mouse". Warping works with both kinds.
    setenv("SDL_MOUSE_RELATIVE_MODE_WARP", "1", 0);
    DrawOnScreen(DisplayHostWindow::DesktopScreen());
    coverScreen = !DisplayHostWindow::DesktopHasWindowManager();
}

void Display::StartVideo(bool driverChosen, const DisplayLossGuard& lossGuard)
{
    const bool heldToX11 = !driverChosen && HoldToX11(lossGuard);
    // SDL would otherwise keep the desktop's screensaver off while the scene
    // runs, and over a session bus tell the screensaver service to inhibit
    // itself and, every few seconds, that the user is active: the very host
    // that runs this scene as its screensaver. /s sets the same; a choice
    // of the user's own stands.
    setenv("SDL_VIDEO_ALLOW_SCREENSAVER", "1", 0);
    KeepSdlOffTheBuses();
    const int started = SDL_Init(SDL_INIT_VIDEO);
    if (heldToX11)
        unsetenv("SDL_VIDEODRIVER");
    if (started < 0)
        Fail("Video initialization failed", SDL_GetError());
    char driver[32] = {};
    if (!driverChosen && ShowsNothing(SDL_VideoDriverName(driver, sizeof driver)))
        Fail("Video initialization failed", NoDisplayReason());
}

void Display::ChooseSize(int w, int h, int d)
{
    if (hostWindow) {
        width = hostWindow->Width();
        height = hostWindow->Height();
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        depth = info != nullptr && info->vfmt != nullptr ? info->vfmt->BitsPerPixel : 32;
    } else if (w == 0 && h == 0 && d == 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        width = info->current_w;
        height = info->current_h;
        depth = info->vfmt != nullptr ? info->vfmt->BitsPerPixel : 32;
    } else {
        width = w;
        height = h;
        depth = d;
    }
}

Display::~Display()
{
    smoothed.reset();
    SDL_Quit();
}

void Display::OpenVideoMode(bool fullScreen, const DisplayOptions& options)
{
    const bool multisample = options.smoothEdges != SmoothEdges::Never;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    Uint32 flags = SDL_OPENGL | (fullScreen ? SDL_FULLSCREEN : 0);
    if (info != nullptr && info->hw_available)
        flags |= SDL_HWSURFACE;
    if (info != nullptr && info->blit_hw)
        flags |= SDL_HWACCEL;

    SetSurfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    // Swaps wait for vertical blank where the driver allows it: no frame is
    // drawn that the screen cannot show. Where it refuses (llvmpipe on Xvfb
    // does; SDL then leaves the interval at 0 and says nothing), a hosted
    // run is paced by its frame delay alone, and the program's own surface
    // draws as fast as the swap returns.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);

    const bool multisampled = multisample && SDL_SetVideoMode(width, height, 32, flags) != nullptr;
    if (multisampled) {
        glEnable(GL_MULTISAMPLE);
    } else {
        // Measured with sdl12-compat 1.2.60 and 1.2.68: once a multisampled
        // surface has failed on a window that gets a GLX visual of its own
        // (drawn unscaled), every later attempt still asks for samples,
        // whatever the attributes say, and fails the same way. Video started
        // again forgets that.
        if (multisample)
            RestartVideo();
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
        // 0 asks for a visual that is marked slow, and some servers have
        // none: Debian 13's Xvfb (21.1.16 with Mesa 25) offers 240 GLX
        // configurations, none slow and none multisampled, so both attempts
        // above fail there on every window drawn unscaled. -1 is SDL's
        // default: either kind will do.
        bool opened = SDL_SetVideoMode(width, height, 32, flags) != nullptr;
        if (!opened) {
            SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
            opened = SDL_SetVideoMode(width, height, 32, flags) != nullptr;
        }
        if (!opened)
            Fail("Video mode set failed", SDL_GetError());
    }
    if (hostWindow && multisampled && !SmoothsHostWindow(options)) {
        glDisable(GL_MULTISAMPLE);
    } else if (hostWindow && multisampled) {
        // A host's window has the visual the host chose, usually one without
        // samples, so multisampling there needs a framebuffer of its own.
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        if (sampleBuffers == 0)
            smoothed = SmoothedFrame::Make(width, height, 4);
    }
    SetGlState();
    Resize(width, height);
}

bool Display::SmoothsHostWindow(const DisplayOptions& options)
{
    if (options.smoothEdges != SmoothEdges::Automatic)
        return options.smoothEdges == SmoothEdges::Always;
    if (!options.rendererName.empty())
        return !IsSoftwareRenderer(options.rendererName);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    return renderer != nullptr && !IsSoftwareRenderer(reinterpret_cast<const char*>(renderer));
}

void Display::SetSurfaceAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void Display::RestartVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The X server may be the reason the attempt failed, and may go while
    // video starts again: its loss ends the process with our one line, as
    // at the first start, whatever handler SDL's stop and start leave.
    if (!hostWindow)
        EndOnLostDisplay();
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!hostWindow)
        EndOnLostDisplay();
    if (started < 0)
        Fail("Video mode set failed", SDL_GetError());
    SetSurfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
}

void Display::SwapBuffers()
{
    if (smoothed)
        smoothed->Resolve();
    SDL_GL_SwapBuffers();
}

}
