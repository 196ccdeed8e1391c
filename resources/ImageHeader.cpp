/*
 * Checks PNG and BMP headers and PNG chunk layouts on raw bytes, without decoding pixels.
 * ReadPngHeader validates the signature and IHDR and derives bits per pixel; PngFitsLimits weighs
 * the claimed pixel data against the file size. PngChunksFit and FindPngPixelChunks walk the
 * length-prefixed chunks, the latter also checking CRCs and collecting the spans a decoder needs.
 * FindPngPixelChunks runs ReadPngHeader itself, so unchecked bytes may be passed.
 */
#include "resources/ImageHeader.h"

#include "resources/LittleEndian.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace tarnwood {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Signature, IHDR length and type, then width, height, depth, colour type,
// compression, filter, interlace and the chunk's CRC.
constexpr std::size_t kPngHeaderBytes = 8 + 8 + 13 + 4;
// The largest side and chunk length PNG allows, so every accepted length fits a signed 32-bit int.
constexpr std::uint32_t kPngMaxSide = 0x7FFFFFFF;
// Deflate emits at best 2 bits for 258 bytes, so a compressed stream never
// expands more than 1032-fold.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

std::uint32_t ReadU32BE(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Channels of a PNG colour type at bit depth `depth`, or 0 when PNG does not
// allow that combination.
int PngChannels(int colourType, int depth)
{
    // Example: colour type 2 at depth 8 gives 3 channels, 24 bits per pixel; type 3 at depth 16
    // gives 0.
    const bool eightOrSixteen = depth == 8 || depth == 16;
    const bool upToEight = depth == 1 || depth == 2 || depth == 4 || depth == 8;
    switch (colourType) {
    case 0:
        return (upToEight || depth == 16) ? 1 : 0;
    case 2:
        return eightOrSixteen ? 3 : 0;
    case 3:
        return upToEight ? 1 : 0;
    case 4:
        return eightOrSixteen ? 2 : 0;
    case 6:
        return eightOrSixteen ? 4 : 0;
    default:
        return 0;
    }
}

bool IsLetter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A chunk type's fifth bit of its first letter: set for ancillary chunks,
// which a decoder may skip.
bool IsAncillary(const std::uint8_t* type)
{
    return (type[0] & 0x20) != 0;
}

bool IsType(const std::uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// Whether libpng keeps this tRNS chunk (of `length` bytes) for an image
// with these chunks so far; it drops the others with a warning.
bool TransparencyFits(const PngPixelChunks& chunks, std::uint32_t length)
{
    // Only the first tRNS that fits is kept: a grey one holds one 16-bit value, a colour one
    // three, a palette one at most one alpha byte per entry.
    if (chunks.transparency)
        return false;
    switch (chunks.colourType) {
    case 0:
        return length == 2;
    case 2:
        return length == 6;
    case 3:
        return chunks.palette && length > 0 && length <= chunks.paletteEntries;
    default:
        return false;
    }
}

}

std::uint32_t PngCrc32(const std::uint8_t* bytes, std::size_t size)
{
    // Built once, on first use, and shared by later calls.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    // Starting from all ones and inverting at the end gives the standard CRC-32 that PNG stores
    // after each chunk's type and data.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::optional<PngPixelChunks> FindPngPixelChunks(const std::uint8_t* bytes, std::size_t size)
{
    if (!ReadPngHeader(bytes, size))
        return std::nullopt;
    PngPixelChunks chunks;
    // Depth and colour type sit at bytes 24 and 25: 8 of signature, 8 of IHDR length and type,
    // then 4 each of width and height.
    chunks.depth = bytes[8 + 8 + 8];
    chunks.colourType = bytes[8 + 8 + 9];
    constexpr std::size_t chunkFrame = 12;
    std::size_t offset = sizeof kPngSignature;
    // Each accepted length leaves room for a whole chunk frame, so offset never passes size and
    // this subtraction cannot wrap.
    while (size - offset >= chunkFrame) {
        const std::uint32_t length = ReadU32BE(bytes + offset);
        if (length > kPngMaxSide || length > size - offset - chunkFrame)
            return std::nullopt;
        const std::uint8_t* type = bytes + offset + 4;
        const PngChunkSpan span{offset, chunkFrame + length};
        const bool crcHolds = PngCrc32(type, 4 + std::size_t{length}) == ReadU32BE(type + 4 + length);
        const bool idat = IsType(type, "IDAT");
        // The first chunk of any other type after image data ends the scan, so nothing past the
        // IDAT run is examined; bytes that end inside that run yield nothing.
        if (!chunks.imageData.empty() && !idat)
            return chunks;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return std::nullopt;
        // A bad CRC refuses a critical chunk but lets an ancillary one pass; a tRNS with a bad CRC
        // is then ignored.
        if (!IsAncillary(type) && !crcHolds)
            return std::nullopt;
        if (offset == sizeof kPngSignature) {
            chunks.header = span;
        } else if (IsType(type, "IHDR") || IsType(type, "IEND")) {
            return std::nullopt;
        } else if (IsType(type, "PLTE")) {
            if (chunks.palette)
                return std::nullopt;
            chunks.palette = span;
            chunks.paletteEntries = length / 3;
            // For a palette image the usable entries are capped at 2^depth: a 256-entry PLTE at
            // depth 4 counts as 16.
            if (chunks.colourType == 3)
                chunks.paletteEntries = std::min(chunks.paletteEntries, 1u << chunks.depth);
        } else if (idat) {
            if (chunks.colourType == 3 && !chunks.palette)
                return std::nullopt;
            chunks.imageData.push_back(span);
        } else if (IsType(type, "tRNS")) {
            if (crcHolds && TransparencyFits(chunks, length))
                chunks.transparency = span;
        } else if (!IsAncillary(type)) {
            return std::nullopt;
        }
        offset += span.bytes;
    }
    return std::nullopt;
}

bool PngKeysAGrey(const PngPixelChunks& chunks)
{
    return chunks.colourType == 0 && chunks.transparency.has_value();
}

std::optional<PngHeader> ReadPngHeader(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size < kPngHeaderBytes || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0)
        return std::nullopt;
    const std::uint8_t* chunk = bytes + sizeof kPngSignature;
    if (ReadU32BE(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint8_t* fields = chunk + 8;
    PngHeader header;
    header.width = ReadU32BE(fields);
    header.height = ReadU32BE(fields + 4);
    const int depth = fields[8];
    const int channels = PngChannels(fields[9], depth);
    if (header.width == 0 || header.height == 0 || header.width > kPngMaxSide || header.height > kPngMaxSide
        || channels == 0)
        return std::nullopt;
    // Example: colour type 6 at depth 16 is 4 channels of 16 bits, 64 bits per pixel.
    header.bitsPerPixel = channels * depth;
    return header;
}

bool PngFitsLimits(const PngHeader& header, std::size_t fileSize, std::uint32_t maxSide)
{
    if (header.width == 0 || header.height == 0 || header.width > maxSide || header.height > maxSide)
        return false;
    // Without interlacing or filter bytes: the least the stream must inflate to.
    const std::uint64_t rowBytes = (std::uint64_t{header.width} * static_cast<std::uint64_t>(header.bitsPerPixel) + 7) / 8;
    const std::uint64_t imageBytes = rowBytes * header.height;
    // Example: 1000 x 1000 at 32 bits must inflate to 4,000,000 bytes, so the file must hold at
    // least 4,000,000 / 1032 = 3875 bytes.
    return imageBytes / kDeflateMaxRatio <= fileSize;
}

bool PngChunksFit(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size < sizeof kPngSignature)
        return false;
    std::size_t offset = sizeof kPngSignature;
    // Length and type before the data, CRC after it.
    constexpr std::size_t chunkFrame = 12;
    // Only lengths and the IEND type are checked here; bytes after IEND are never read.
    while (size - offset >= chunkFrame) {
        const std::uint32_t length = ReadU32BE(bytes + offset);
        if (length > kPngMaxSide || length > size - offset - chunkFrame)
            return false;
        if (std::memcmp(bytes + offset + 4, "IEND", 4) == 0)
            return true;
        offset += chunkFrame + length;
    }
    return false;
}

std::optional<BmpHeader> ReadBmpHeader(const std::uint8_t* bytes, std::size_t size)
{
    constexpr std::size_t fileHeaderBytes = 14;
    constexpr std::uint32_t minInfoBytes = 40;
    // 54 bytes cover the 14-byte file header and the smallest info header, so every field read
    // below lies inside the data.
    if (bytes == nullptr || size < fileHeaderBytes + minInfoBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::uint8_t* info = bytes + fileHeaderBytes;
    const std::uint32_t infoBytes = ReadU32LE(info);
    // 40: BITMAPINFOHEADER, 52 and 56: its extensions with masks, 108: V4, 124: V5.
    if (infoBytes != 40 && infoBytes != 52 && infoBytes != 56 && infoBytes != 108 && infoBytes != 124)
        return std::nullopt;
    if (ReadU16LE(info + 12) != 1)
        return std::nullopt;
    BmpHeader header;
    header.pixelOffset = ReadU32LE(bytes + 10);
    header.width = ReadI32LE(info + 4);
    header.height = ReadI32LE(info + 8);
    header.bitsPerPixel = ReadU16LE(info + 14);
    header.compression = ReadU32LE(info + 16);
    return header;
}

std::uint64_t BmpRowBytes(std::uint32_t width, int bitsPerPixel)
{
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, rounded up to 96, so
    // 12 bytes.
    return (std::uint64_t{width} * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

}
