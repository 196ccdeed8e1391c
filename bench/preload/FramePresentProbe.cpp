// Preloaded (LD_PRELOAD) into a GL program drawn by Mesa's software
// rasteriser, to count the frames it shows whatever its own path to the
// swap: SDL loads libGL itself and looks its entry points up, and programs
// on EGL swap through libEGL, so no swap call can be caught on the way for
// all of them. What they share is the last step: the finished frame goes
// into the window by one or more put-image requests (Xlib's or XCB's, shared
// memory or not). The file named by TARNWOOD_FRAME_PROBE holds the pixels
// put so far, rewritten in place as one line; divided by the window's
// pixels, that is the frames shown.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

// The types of the calls, as the libraries' ABI has them, so that the probe
// builds without their development headers.
struct _XDisplay;
struct _XGC;
struct _XImage;
struct xcb_connection_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};
using Display = _XDisplay;
using GC = _XGC*;
using XImage = _XImage;
using Drawable = unsigned long;
using Bool = int;
using xcb_drawable_t = std::uint32_t;
using xcb_gcontext_t = std::uint32_t;
using xcb_shm_seg_t = std::uint32_t;

namespace {

std::atomic<unsigned long long> pixels{0};

void Count(unsigned width, unsigned height)
{
    static const char* path = std::getenv("TARNWOOD_FRAME_PROBE");
    if (path == nullptr)
        return;
    static const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    const unsigned long long total = pixels += static_cast<unsigned long long>(width) * height;
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%20llu\n", total);
    if (length > 0 && pwrite(file, line, static_cast<std::size_t>(length), 0) < 0)
        return;
}

template <typename Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}

extern "C" Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY, int dstX,
                             int dstY, unsigned width, unsigned height, Bool sendEvent)
{
    using Function = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
    static const auto real = Real<Function>("XShmPutImage");
    Count(width, height);
    return real(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
}

extern "C" int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY, int dstX,
                         int dstY, unsigned width, unsigned height)
{
    using Function = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    static const auto real = Real<Function>("XPutImage");
    Count(width, height);
    return real(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height);
}

extern "C" xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, std::uint8_t format, xcb_drawable_t drawable,
                                           xcb_gcontext_t gc, std::uint16_t width, std::uint16_t height,
                                           std::int16_t dstX, std::int16_t dstY, std::uint8_t leftPad,
                                           std::uint8_t depth, std::uint32_t length, const std::uint8_t* data)
{
    using Function = xcb_void_cookie_t (*)(xcb_connection_t*, std::uint8_t, xcb_drawable_t, xcb_gcontext_t,
                                           std::uint16_t, std::uint16_t, std::int16_t, std::int16_t, std::uint8_t,
                                           std::uint8_t, std::uint32_t, const std::uint8_t*);
    static const auto real = Real<Function>("xcb_put_image");
    Count(width, height);
    return real(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
}

extern "C" xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                               std::uint16_t totalWidth, std::uint16_t totalHeight, std::uint16_t srcX,
                                               std::uint16_t srcY, std::uint16_t srcWidth, std::uint16_t srcHeight,
                                               std::int16_t dstX, std::int16_t dstY, std::uint8_t depth,
                                               std::uint8_t format, std::uint8_t sendEvent, xcb_shm_seg_t segment,
                                               std::uint32_t offset)
{
    using Function = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, std::uint16_t,
                                           std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                           std::int16_t, std::int16_t, std::uint8_t, std::uint8_t, std::uint8_t,
                                           xcb_shm_seg_t, std::uint32_t);
    static const auto real = Real<Function>("xcb_shm_put_image");
    Count(srcWidth, srcHeight);
    return real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY, depth, format,
                sendEvent, segment, offset);
}
