#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwood {

// The frame drawn since the last swap, as the screen would show it: width x
// height RGB pixels, rows bottom to top, packed. The Display's context must
// be current. Fails when the surface is multisampled and the driver has no
// framebuffer objects to average its samples with.
Result<std::vector<std::uint8_t>> ReadFrame(int width, int height);

// Writes pixels as ReadFrame gives them to a PNG file at `path`.
Problem WriteFramePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels);

}
