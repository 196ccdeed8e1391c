#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwood::test {

// Encodes an 8-bit PNG (colour type 2: RGB, or 6: RGBA) of `width` x
// `height` pixels, rows top to bottom, with stored (uncompressed) deflate
// blocks: a fixture for image entries, independent of any encoder library.
std::string EncodePng(int width, int height, int colourType, const std::vector<std::uint8_t>& pixels);

// One chunk of a PNG: its four-letter type and its data.
struct PngChunk {
    std::string type;
    std::string data;
};

// The bytes of one chunk: length, type, data, CRC.
std::string EncodePngChunk(const PngChunk& chunk);

// Encodes a PNG of any colour type and bit depth from `rows`: the image's
// rows, top to bottom, each packed as the PNG stores it (samples of
// `depth` bits, 16-bit samples high byte first, each row starting on a byte)
// and without the filter byte. `chunks` go between IHDR and IDAT (PLTE,
// tRNS, ...). Stored deflate blocks, as EncodePng.
std::string EncodePngRows(int width, int height, int depth, int colourType, const std::vector<std::string>& rows,
                          const std::vector<PngChunk>& chunks = {});

// `png` with the size in its IHDR chunk replaced by width x height and the
// chunk's CRC made valid again: a header that claims more than the data holds.
std::string WithPngSize(std::string png, std::uint32_t width, std::uint32_t height);

}
