#include "app/runtime/PreviewPixels.h"

#include "app/runtime/PreviewPictureFile.h"
#include "resources/ImageHeader.h"

#include <algorithm>

namespace tarnwood {

std::vector<std::uint32_t> PreviewPixels(int paneWidth, int paneHeight, const std::string& picturePath)
{
    if (paneWidth <= 0 || paneHeight <= 0)
        return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(paneWidth) * static_cast<std::size_t>(paneHeight), 0);
    if (paneWidth != kPreviewPictureWidth)
        return pixels;

    // The file's header, its size and the size of its pixels are checked
    // before this: the rows are all there.
    const std::vector<std::uint8_t> file = ReadPreviewPictureFile(picturePath, paneWidth, paneHeight);
    const std::optional<BmpHeader> header = file.empty() ? std::nullopt : ReadBmpHeader(file.data(), file.size());
    if (!header)
        return pixels;
    const int pictureWidth = header->width;
    const int pictureHeight = header->height < 0 ? -header->height : header->height;
    const std::size_t rowBytes = BmpRowBytes(static_cast<std::uint32_t>(pictureWidth), header->bitsPerPixel);
    const int width = std::min(pictureWidth, paneWidth);
    const int height = std::min(pictureHeight, paneHeight);
    // Rows top to bottom, as a picture is shown; a positive height in the
    // header stores them bottom up. The bytes of a pixel are blue, green, red.
    for (int y = 0; y < height; ++y) {
        const int stored = header->height < 0 ? y : pictureHeight - 1 - y;
        const std::uint8_t* row = file.data() + header->pixelOffset + static_cast<std::size_t>(stored) * rowBytes;
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(paneWidth);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * 3;
            out[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | std::uint32_t{p[0]};
        }
    }
    return pixels;
}

}
