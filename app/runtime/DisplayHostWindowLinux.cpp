#include "app/runtime/DisplayHostWindow.h"

#include "app/runtime/DisplayLossGuard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace tarnwood {

namespace {

// The window being drawn into, and whether a request on it has failed. X
// error handlers are process-wide, so they serve SDL's and GL's connections
// as well as ours.
unsigned long watchedWindow = 0;
bool watchedWindowFailed = false;

int RecordXError(::Display*, XErrorEvent* error)
{
    if (watchedWindow != 0 && error->resourceid == watchedWindow
        && (error->error_code == BadWindow || error->error_code == BadDrawable))
        watchedWindowFailed = true;
    return 0;
}

int EndOnConnectionLoss(::Display*)
{
    _exit(0);
}

::Display* X(void* connection)
{
    return static_cast<::Display*>(connection);
}

// An X server started without -noreset (Xvfb, Xorg under xinit, kiosks)
// resets when its last client leaves and hangs up on a client that connects
// during the reset. A look at the desktop that opened and closed a
// connection of its own would start such a reset whenever the player is the
// server's only client, and the player's next connection, made at once,
// would then be refused. So the looks share one connection, held until the
// Display lets go of it once SDL has connections of its own.
::Display* desktopConnection = nullptr;

::Display* DesktopConnection()
{
    if (desktopConnection == nullptr) {
        // The server may die while the player looks, before any surface
        // is chosen: Xlib's own handler would print two lines of its own.
        // A host window's connection, opened later, puts its handler in place.
        EndOnLostDisplay();
        desktopConnection = XOpenDisplay(nullptr);
    }
    return desktopConnection;
}

}

Result<std::unique_ptr<DisplayHostWindow>> DisplayHostWindow::Open(unsigned long window)
{
    XSetErrorHandler(RecordXError);
    OnLostConnection(EndOnConnectionLoss);
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        const char* name = std::getenv("DISPLAY");
        return Problem(std::string("cannot open the X display '") + (name != nullptr ? name : "") + "'");
    }
    std::unique_ptr<DisplayHostWindow> host(new DisplayHostWindow());
    host->connection = x;
    host->window = window;
    watchedWindow = window;
    watchedWindowFailed = false;
    // Select first, then ask: a change between the two still arrives as an event.
    XSelectInput(x, window, StructureNotifyMask | VisibilityChangeMask);
    XWindowAttributes attributes;
    const Status known = XGetWindowAttributes(x, window, &attributes);
    XSync(x, False);
    if (!known || watchedWindowFailed) {
        char text[64];
        std::snprintf(text, sizeof text, "there is no X window 0x%lx", window);
        return Problem(text);
    }
    host->width = attributes.width;
    host->height = attributes.height;
    host->screen = XScreenNumberOfScreen(attributes.screen);
    host->mapped = attributes.map_state == IsViewable;
    return host;
}

DisplayHostWindow::~DisplayHostWindow()
{
    XCloseDisplay(X(connection));
    watchedWindow = 0;
}

unsigned long DisplayHostWindow::DesktopRootWindow()
{
    ::Display* x = DesktopConnection();
    return x != nullptr ? DefaultRootWindow(x) : 0;
}

int DisplayHostWindow::DesktopScreen()
{
    ::Display* x = DesktopConnection();
    return x != nullptr ? DefaultScreen(x) : 0;
}

void DisplayHostWindow::ReleaseDesktop()
{
    if (desktopConnection != nullptr)
        XCloseDisplay(desktopConnection);
    desktopConnection = nullptr;
}

std::string DisplayNameForScreen(const std::string& name, int screen)
{
    const std::string::size_type colon = name.rfind(':');
    if (colon == std::string::npos || colon + 1 >= name.size()
        || !std::isdigit(static_cast<unsigned char>(name[colon + 1])))
        return name;
    const std::string::size_type dot = name.find('.', colon);
    return name.substr(0, dot) + "." + std::to_string(screen);
}

bool DisplayHostWindow::DesktopHasWindowManager()
{
    ::Display* x = DesktopConnection();
    if (x == nullptr)
        return false;
    // A running manager keeps a window of its own named in this root property
    // and names it again on that window; a stale property names a dead one.
    auto checkWindow = [x](Window on) -> Window {
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(x, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success
            && type == XA_WINDOW && format == 32 && count == 1)
            found = *reinterpret_cast<Window*>(data);
        if (data != nullptr)
            XFree(data);
        return found;
    };
    auto oldHandler = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    const Window manager = checkWindow(DefaultRootWindow(x));
    const bool running = manager != 0 && checkWindow(manager) == manager;
    XSync(x, False);
    XSetErrorHandler(oldHandler);
    return running;
}

bool DisplayHostWindow::Gone() const
{
    return destroyed || watchedWindowFailed;
}

int DisplayHostWindow::Descriptor() const
{
    return ConnectionNumber(X(connection));
}

bool DisplayHostWindow::Update()
{
    ::Display* x = X(connection);
    const int oldWidth = width;
    const int oldHeight = height;
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.xany.window != window)
            continue;
        switch (event.type) {
        case ConfigureNotify:
            width = event.xconfigure.width;
            height = event.xconfigure.height;
            break;
        case MapNotify:
            mapped = true;
            obscured = false;
            break;
        case UnmapNotify:
            mapped = false;
            break;
        case VisibilityNotify:
            obscured = event.xvisibility.state == VisibilityFullyObscured;
            break;
        case DestroyNotify:
            destroyed = true;
            break;
        default:
            break;
        }
    }
    return width != oldWidth || height != oldHeight;
}

}
