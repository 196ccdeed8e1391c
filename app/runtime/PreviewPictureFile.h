#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwood {

// The whole file at `path` when its header describes an uncompressed 24-bit
// BMP of at most maxWidth x maxHeight pixels that the file holds whole;
// empty otherwise (missing, unreadable, another format, damaged). Only the
// header and those pixels are read, so a header claiming an absurd size
// costs nothing.
std::vector<std::uint8_t> ReadPreviewPictureFile(const std::string& path, int maxWidth, int maxHeight);

}
