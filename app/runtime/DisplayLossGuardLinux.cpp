#include "app/runtime/DisplayLossGuard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwood {

// Why a guard is needed (seen with SDL 2.26 and Mesa 22.3 on Xvfb; each
// reproduced many times by destroying the window or killing the server at
// spread moments of the start):
// - SDL adopts a host's window with XGetWindowAttributes and uses the result
//   without looking at the status. When the host destroys the window after
//   our own check, the attributes are stack garbage, and creating the GL
//   context crashes in XVisualIDFromVisual on the garbage visual (SIGSEGV).
//   The host owns the window: no other client can keep it alive (destroying
//   a window takes its children, ours included), and grabbing the server
//   would block SDL's own connection too. So the crash itself is caught.
// - When the X server dies while SDL chooses the GL visual, Mesa's GLX reads
//   a reply that never came and crashes (SIGSEGV in libGLX_mesa), before
//   Xlib has noticed the lost connection.
// A crash inside the guard is followed by one request on the guard's own
// connection, which SDL and Mesa never touch, written and read with plain
// system calls (all safe inside a signal handler): GetGeometry of the host's
// window, or GetInputFocus without one. An error reply for the window means
// it has gone; end of file or a refused write means the server has gone;
// a normal reply means neither, and the crash is a fault of its own, left
// to the previous handler.

namespace {

int probeDescriptor = -1;
unsigned long probeWindow = 0;
char crashLine[160];
char connectionLossLine[160];
struct sigaction previous[3];
constexpr int kCrashSignals[3] = {SIGSEGV, SIGBUS, SIGABRT};

enum class DisplayState { Present, WindowGone, ServerGone, Unknown };

bool SendAll(const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(probeDescriptor, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd ready{probeDescriptor, POLLOUT, 0};
            if (poll(&ready, 1, 2000) == 0)
                return false;
            continue;
        }
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads one 32-byte reply, error or event. False at end of file or on an
// error of the connection; `timedOut` tells a silent server apart.
bool ReadPacket(unsigned char (&packet)[32], bool& timedOut)
{
    std::size_t got = 0;
    while (got < sizeof packet) {
        pollfd ready{probeDescriptor, POLLIN, 0};
        const int polled = poll(&ready, 1, 2000);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            timedOut = true;
            return false;
        }
        // The connection's socket does not block.
        const ssize_t n = read(probeDescriptor, packet + got, sizeof packet - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

DisplayState ProbeDisplay()
{
    // Requests go out in the byte order the connection was opened with,
    // which Xlib takes from this machine.
    unsigned char request[8] = {};
    std::size_t size = 4;
    request[0] = probeWindow != 0 ? X_GetGeometry : X_GetInputFocus;
    const std::uint16_t words = probeWindow != 0 ? 2 : 1;
    std::memcpy(request + 2, &words, sizeof words);
    if (probeWindow != 0) {
        const std::uint32_t drawable = static_cast<std::uint32_t>(probeWindow);
        std::memcpy(request + 4, &drawable, sizeof drawable);
        size = 8;
    }
    if (!SendAll(request, size))
        return DisplayState::ServerGone;
    for (;;) {
        unsigned char packet[32];
        bool timedOut = false;
        if (!ReadPacket(packet, timedOut))
            return timedOut ? DisplayState::Unknown : DisplayState::ServerGone;
        if (packet[0] == X_Error)
            return packet[1] == BadWindow || packet[1] == BadDrawable ? DisplayState::WindowGone : DisplayState::Unknown;
        if (packet[0] == X_Reply)
            return DisplayState::Present;
    }
}

void OnCrash(int signal)
{
    const int savedErrno = errno;
    switch (ProbeDisplay()) {
    case DisplayState::WindowGone:
        _exit(0);
    case DisplayState::ServerGone: {
        ssize_t ignored = write(STDERR_FILENO, crashLine, std::strlen(crashLine));
        (void)ignored;
        _exit(1);
    }
    case DisplayState::Present:
    case DisplayState::Unknown:
        break;
    }
    // Not a lost display: the fault runs again under the handler it would
    // have met without the guard (for SIGABRT, abort() raises it again).
    for (int i = 0; i < 3; ++i) {
        if (kCrashSignals[i] == signal)
            sigaction(signal, &previous[i], nullptr);
    }
    errno = savedErrno;
}

void SetLostLine(char (&line)[160], const char* prefix)
{
    const char* name = std::getenv("DISPLAY");
    std::snprintf(line, sizeof line, "%s: lost the connection to the X display '%s'\n", prefix,
                  name != nullptr ? name : "");
}

int WriteLostLineAndEnd(::Display*)
{
    ssize_t ignored = write(STDERR_FILENO, connectionLossLine, std::strlen(connectionLossLine));
    (void)ignored;
    _exit(1);
}

}

DisplayLossGuard::DisplayLossGuard(unsigned long hostWindow)
{
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return;
    XSync(x, False);
    connection = x;
    probeDescriptor = ConnectionNumber(x);
    probeWindow = hostWindow;
    SetLostLine(crashLine, "Video mode set failed");
    struct sigaction action = {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        sigaction(kCrashSignals[i], &action, &previous[i]);
}

DisplayLossGuard::~DisplayLossGuard()
{
    if (connection == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(kCrashSignals[i], &previous[i], nullptr);
    probeDescriptor = -1;
    XCloseDisplay(static_cast<::Display*>(connection));
}

}

// Xlib leaves the results of XGetGeometry and XGetWindowAttributes unset when
// the request fails, and Mesa's software renderer (the drawable's size, read
// at every make-current and buffer validation) and SDL (adopting a window)
// use them without looking at the status. With the host's window destroyed
// just before the first make-current, Mesa took stack garbage for the size
// and was found still clearing a buffer of it 8 s later. These two stand in
// for Xlib's in the whole process (the program exports them, so the libraries
// it loads bind to them too): they clear every result first, so a failed
// request reads as an empty window without a visual, which Mesa draws
// nothing into and SDL refuses or, creating the context, crashes on at once,
// inside the guard.
extern "C" Status XGetGeometry(::Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned* width,
                               unsigned* height, unsigned* border, unsigned* depth)
{
    using Real = Status (*)(::Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGetGeometry"));
    *root = 0;
    *x = *y = 0;
    *width = *height = *border = *depth = 0;
    return real(display, drawable, root, x, y, width, height, border, depth);
}

extern "C" Status XGetWindowAttributes(::Display* display, Window window, XWindowAttributes* attributes)
{
    using Real = Status (*)(::Display*, Window, XWindowAttributes*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGetWindowAttributes"));
    *attributes = XWindowAttributes{};
    return real(display, window, attributes);
}

namespace tarnwood {

void EndOnLostDisplay()
{
    SetLostLine(connectionLossLine, "Tarnwood");
    OnLostConnection(WriteLostLineAndEnd);
}

void OnLostConnection(int (*end)(_XDisplay*))
{
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(end);
}

}
