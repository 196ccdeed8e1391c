/*
 * Reads pixels from an X server through XGetImage and scales each channel to 0..255. ScreenPicture
 * reuses ReadWindowPixels on the root window and repacks the result as RGB bytes.
 */
#include "WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwood::test {

namespace {

// One channel of an X pixel scaled to 0..255 by its mask.
unsigned ChannelOf(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    // Shifts down to the mask's lowest set bit, then scales by the mask's largest value: with the
    // 5-bit mask 0xF800, channel bits 16 give 16 * 255 / 31 = 131, and 31 gives 255.
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

}

std::vector<std::uint32_t> ReadWindowPixels(Display* display, unsigned long window, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            pixels.push_back((ChannelOf(p, image->red_mask) << 16) | (ChannelOf(p, image->green_mask) << 8)
                             | ChannelOf(p, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return pixels;
}

Picture ScreenPicture(const std::string& displayName)
{
    Picture picture;
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr)
        return picture;
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const std::vector<std::uint32_t> pixels = ReadWindowPixels(display, DefaultRootWindow(display), width, height);
    // The connection can close here because the pixels have already been copied into the vector.
    XCloseDisplay(display);
    if (pixels.empty())
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        // The casts keep the low byte, so 0x00RRGGBB becomes the bytes RR, GG, BB.
        picture.rgb.push_back(static_cast<char>(pixel >> 16));
        picture.rgb.push_back(static_cast<char>(pixel >> 8));
        picture.rgb.push_back(static_cast<char>(pixel));
    }
    return picture;
}

}
