/*
 * Flattens a canvas to 8-bit RGBA and hands it to the pixel-row PNG encoder, returning the encoded
 * bytes.
 */
#include "assets/PngEncoder.h"

#include "resources/PngWriter.h"

namespace tarnwood {

std::vector<std::uint8_t> EncodePng(const Canvas& canvas)
{
    // Kept alive to the end of the function because pixels.bytes points into this buffer.
    const std::vector<std::uint8_t> rgba = canvas.ToRgba8();
    PixelRows pixels;
    pixels.bytes = rgba.data();
    pixels.width = canvas.Width();
    pixels.height = canvas.Height();
    pixels.channels = 4;
    Result<std::vector<std::uint8_t>> png = EncodePng(pixels);
    // Returns an empty vector if encoding fails.
    return png ? std::move(*png) : std::vector<std::uint8_t>();
}

}
