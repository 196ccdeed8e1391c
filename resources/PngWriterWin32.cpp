#include "resources/PngWriter.h"

#include "platform/WholeFile.h"

#include <algorithm>

// stb's encoder, compiled here once; it writes from memory alone.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace tarnwood {

namespace {

void AppendBytes(void* context, void* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + length);
}

}

Result<std::vector<std::uint8_t>> EncodePng(const PixelRows& pixels)
{
    // The same limits as the Linux encoder's; they also keep stb's int
    // arithmetic on rows (width x channels, plus a filter byte) far from
    // overflow.
    if (pixels.bytes == nullptr || pixels.width <= 0 || pixels.height <= 0 || pixels.width > 65535
        || pixels.height > 65535 || (pixels.channels != 3 && pixels.channels != 4))
        return Problem("cannot encode a " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height)
                       + " picture of " + std::to_string(pixels.channels) + " channels as PNG");
    const std::size_t stride = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.channels);
    // stb takes rows top to bottom; a bottom-up picture is turned over
    // into a copy rather than through stb's process-wide flip setting.
    std::vector<std::uint8_t> topDown;
    const std::uint8_t* rows = pixels.bytes;
    if (pixels.bottomUp) {
        topDown.resize(stride * static_cast<std::size_t>(pixels.height));
        for (int y = 0; y < pixels.height; ++y)
            std::copy_n(pixels.bytes + static_cast<std::size_t>(pixels.height - 1 - y) * stride, stride,
                        topDown.data() + static_cast<std::size_t>(y) * stride);
        rows = topDown.data();
    }
    std::vector<std::uint8_t> out;
    if (stbi_write_png_to_func(AppendBytes, &out, pixels.width, pixels.height, pixels.channels, rows,
                               static_cast<int>(stride))
        == 0)
        return Problem("stb could not encode the picture");
    return out;
}

Problem WritePngFile(const std::string& path, const PixelRows& pixels)
{
    const Result<std::vector<std::uint8_t>> png = EncodePng(pixels);
    if (!png)
        return png.Why();
    return WriteWholeFile(path, *png);
}

}
