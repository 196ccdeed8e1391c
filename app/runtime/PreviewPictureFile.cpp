#include "app/runtime/PreviewPictureFile.h"

#include "platform/RegularFile.h"
#include "resources/ImageHeader.h"

#include <cstdio>

namespace tarnwood {

namespace {

// Largest header (file header and V5 info header) read before the checks.
constexpr std::size_t bmpHeaderBytes = 14 + 124;
// A 24-bit picture needs no colour table; a few kilobytes of optional
// tables between the headers and the pixels are tolerated, no more.
constexpr std::uint32_t maxPixelOffset = 64 * 1024;

}

std::vector<std::uint8_t> ReadPreviewPictureFile(const std::string& path, int maxWidth, int maxHeight)
{
    RegularFile file(path);
    if (!file.IsOpen())
        return {};
    const std::uint64_t fileSize = file.Size();
    std::vector<std::uint8_t> bytes(bmpHeaderBytes);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.Stream()));
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes.data(), bytes.size());
    if (!header || header->bitsPerPixel != 24 || header->compression != 0 || header->pixelOffset > maxPixelOffset)
        return {};
    const std::int64_t rows = header->height < 0 ? -std::int64_t{header->height} : header->height;
    if (header->width < 1 || header->width > maxWidth || rows < 1 || rows > maxHeight)
        return {};
    const std::uint64_t needed = header->pixelOffset
        + BmpRowBytes(static_cast<std::uint32_t>(header->width), header->bitsPerPixel) * static_cast<std::uint64_t>(rows);
    if (header->pixelOffset < 14 + 40 || needed > fileSize || needed < bytes.size())
        return {};
    const std::size_t already = bytes.size();
    bytes.resize(static_cast<std::size_t>(needed));
    if (std::fread(bytes.data() + already, 1, bytes.size() - already, file.Stream()) != bytes.size() - already)
        return {};
    return bytes;
}

}
