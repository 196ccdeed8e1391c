/*
 * Keeps a plain X window on a chosen display for a program under test to use, plus an optional
 * white cover window over it. Each change is a request followed by WaitFor, which sees the
 * matching event because both windows select StructureNotifyMask. A zero window or cover marks
 * what does not exist, so those calls return false rather than act.
 */
#include "StandInWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <poll.h>

namespace tarnwood::test {

namespace {

::Display* X(void* display)
{
    return static_cast<::Display*>(display);
}

// A program under test may destroy or reconfigure things under our feet;
// requests that fail then are expected and must not end the test process.
int IgnoreXError(::Display*, XErrorEvent*)
{
    return 0;
}

}

StandInWindow::StandInWindow(const std::string& displayName, int width, int height)
{
    // The handler is set before the display opens, so errors from the very first requests are
    // already ignored.
    XSetErrorHandler(IgnoreXError);
    ::Display* x = XOpenDisplay(displayName.c_str());
    // On failure, display and window are left unset.
    if (x == nullptr)
        return;
    display = x;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(x, DefaultScreen(x));
    attributes.event_mask = StructureNotifyMask;
    const Window made = XCreateWindow(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWEventMask, &attributes);
    XStoreName(x, made, "stand-in host window");
    XMapWindow(x, made);
    window = made;
    // A window that never reports being mapped within WaitFor's time counts as absent: window is
    // zeroed, so later calls refuse it.
    if (!WaitFor(MapNotify, made))
        window = 0;
}

StandInWindow::~StandInWindow()
{
    if (display == nullptr)
        return;
    if (cover != 0)
        XDestroyWindow(X(display), cover);
    if (window != 0)
        XDestroyWindow(X(display), window);
    XCloseDisplay(X(display));
}

std::string StandInWindow::HexId() const
{
    char text[32];
    // Window ids are unsigned long: window 0x1a00001 gives "0x1a00001" here and "27262977" from
    // DecimalId.
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

std::string StandInWindow::DecimalId() const
{
    return std::to_string(window);
}

bool StandInWindow::WaitFor(int type, unsigned long which)
{
    ::Display* x = X(display);
    // The flush sends the request just queued to the server; without it the awaited event might
    // never come.
    XFlush(x);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Events that do not match are taken off the queue and dropped, so a later WaitFor cannot
        // see them.
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == type && event.xany.window == which)
                return true;
        }
        pollfd fd{ConnectionNumber(x), POLLIN, 0};
        // Sleeps until the connection has data or 100 ms pass, rather than spinning until the
        // 20-second deadline.
        poll(&fd, 1, 100);
    }
    return false;
}

bool StandInWindow::Resize(int width, int height)
{
    if (window == 0)
        return false;
    XResizeWindow(X(display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    return WaitFor(ConfigureNotify, window);
}

bool StandInWindow::Unmap()
{
    if (window == 0)
        return false;
    XUnmapWindow(X(display), window);
    return WaitFor(UnmapNotify, window);
}

bool StandInWindow::Map()
{
    if (window == 0)
        return false;
    XMapWindow(X(display), window);
    return WaitFor(MapNotify, window);
}

bool StandInWindow::Cover()
{
    if (window == 0 || cover != 0)
        return false;
    ::Display* x = X(display);
    XWindowAttributes own;
    XGetWindowAttributes(x, window, &own);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(x, DefaultScreen(x));
    attributes.event_mask = StructureNotifyMask;
    // The cover reaches 10 pixels past each edge: a window at (100, 50) of 320x240 gets a cover at
    // (90, 40) of 340x260, its position taken from the window's attributes relative to its parent.
    cover = XCreateWindow(x, DefaultRootWindow(x), own.x - 10, own.y - 10, static_cast<unsigned>(own.width + 20),
                          static_cast<unsigned>(own.height + 20), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixel | CWEventMask, &attributes);
    XMapRaised(x, cover);
    return WaitFor(MapNotify, cover);
}

bool StandInWindow::Uncover()
{
    if (cover == 0)
        return false;
    XDestroyWindow(X(display), cover);
    const bool gone = WaitFor(DestroyNotify, cover);
    // Cleared even when the wait times out, so the destructor does not destroy the same id again.
    cover = 0;
    return gone;
}

bool StandInWindow::Destroy()
{
    if (window == 0)
        return false;
    XDestroyWindow(X(display), window);
    const bool gone = WaitFor(DestroyNotify, window);
    window = 0;
    return gone;
}

Picture StandInWindow::Capture()
{
    Picture picture;
    if (window == 0)
        return picture;
    ::Display* x = X(display);
    XWindowAttributes attributes;
    // Only a viewable window is read; an unmapped one, or one whose attributes cannot be fetched,
    // gives an empty picture.
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable)
        return picture;
    XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
    std::size_t at = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x0 = 0; x0 < picture.width; ++x0) {
            const unsigned long pixel = XGetPixel(image, x0, y);
            // Each channel is shifted down by its mask's trailing zero bits and cut to its low 8
            // bits; the column is named x0 because x is the display.
            picture.rgb[at++] = static_cast<char>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
            picture.rgb[at++] = static_cast<char>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
            picture.rgb[at++] = static_cast<char>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    }
    XDestroyImage(image);
    return picture;
}

int StandInWindow::MappedTopLevelWindows()
{
    if (display == nullptr)
        return 0;
    ::Display* x = X(display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Counts the direct children of the root that are viewable; a failed query counts as none.
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return 0;
    int mapped = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
            ++mapped;
    }
    if (children != nullptr)
        XFree(children);
    return mapped;
}

}
