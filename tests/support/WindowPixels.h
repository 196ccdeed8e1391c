#pragma once

#include "Picture.h"

#include <cstdint>
#include <string>
#include <vector>

// Xlib's own declaration, so that this header does not bring in Xlib's
// macros (None among them) ahead of the test framework's headers.
typedef struct _XDisplay Display;

namespace tarnwood::test {

// The pixels of `window`'s top-left `width` x `height` rectangle as
// 0x00RRGGBB, row by row, whatever the visual's channel masks; empty when the
// server cannot give them (the window gone, the rectangle outside it).
std::vector<std::uint32_t> ReadWindowPixels(Display* display, unsigned long window, int width, int height);

// What the default screen of the X display `displayName` (":N" or ":N.S")
// shows now, whole; an empty picture when it cannot be read.
Picture ScreenPicture(const std::string& displayName);

}
