#pragma once

#include "platform/Result.h"

#include <memory>
#include <string>

namespace tarnwood {

// A screensaver host's X window that the scene draws into, watched through a
// connection of its own: its size, whether it can be seen, whether it still
// exists. The host owns the window; this only listens (structure and
// visibility events, which any number of clients may select).
//
// While one exists, X errors no longer end the process: a request that
// fails because the host destroyed the window marks it gone, every other
// failed request is ignored; a lost connection to the X server ends the
// process with exit code 0, as the host has gone with it.
class DisplayHostWindow {
public:
    // Connects to $DISPLAY and starts watching `window`. Fails when the
    // display cannot be opened ("cannot open the X display ...") or there is
    // no such window.
    static Result<std::unique_ptr<DisplayHostWindow>> Open(unsigned long window);
    ~DisplayHostWindow();
    DisplayHostWindow(const DisplayHostWindow&) = delete;
    DisplayHostWindow& operator=(const DisplayHostWindow&) = delete;

    // The Desktop* looks share one connection to $DISPLAY, opened by the
    // first of them and held until ReleaseDesktop: a server that resets when
    // its last client leaves would otherwise reset between a look and the
    // next connection, and refuse that one.

    // The root window of $DISPLAY, for --root without a host window; 0 when
    // the display cannot be opened.
    static unsigned long DesktopRootWindow();

    // The default screen of $DISPLAY (the number after its '.'); 0 when the
    // display cannot be opened.
    static int DesktopScreen();

    // Whether a window manager runs on $DISPLAY (one that announces itself
    // as the desktop standards ask); false when the display cannot be opened.
    static bool DesktopHasWindowManager();

    // Closes the looks' connection, once connections that outlive it are
    // open (SDL's); a later look opens it again.
    static void ReleaseDesktop();

    int Width() const { return width; }
    int Height() const { return height; }
    // The number of the X screen the window is on.
    int Screen() const { return screen; }
    // Mapped and not fully covered by other windows.
    bool Visible() const { return mapped && !obscured; }
    // Destroyed by its owner, or found missing by a failed request.
    bool Gone() const;

    // Reads the events that have arrived, without blocking. Returns true
    // when the size has changed since the last call.
    bool Update();

    // The connection's descriptor: readable when events arrive.
    int Descriptor() const;

private:
    DisplayHostWindow() = default;

    void* connection = nullptr;
    unsigned long window = 0;
    int width = 0;
    int height = 0;
    int screen = 0;
    bool mapped = false;
    bool obscured = false;
    bool destroyed = false;
};

// The display name `name` (as in $DISPLAY: [host]:number[.screen]) with its
// screen part set to `screen`; `name` unchanged when it has no ':number'.
std::string DisplayNameForScreen(const std::string& name, int screen);

}
