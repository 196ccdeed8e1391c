/*
 * Builds PNG files byte by byte without any image library. Each row gets a filter byte, the rows
 * are wrapped in stored deflate blocks with an Adler-32 trailer inside a zlib stream, and the
 * stream goes into IDAT after IHDR and any extra chunks. Every chunk is closed by its CRC-32.
 * WithPngSize rewrites the IHDR size of a finished file, and its CRC, to make headers that
 * disagree with the data.
 */
#include "TestImages.h"

#include <algorithm>
#include <array>

namespace tarnwood::test {

namespace {

std::uint32_t Crc32(const std::string& bytes)
{
    // The table is built once, on first use, as a function-local static.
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
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    // The register starts at all ones and is inverted at the end, as CRC-32 requires.
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

void PutChunk(std::string& out, const std::string& type, const std::string& data)
{
    // The length counts the data only, while the CRC covers the type and data but not the length.
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    out += typed;
    PutBigEndian(out, Crc32(typed));
}

}

std::string EncodePng(int width, int height, int colourType, const std::vector<std::uint8_t>& pixels)
{
    // Any colour type other than 6 is treated as three channels.
    const int channels = colourType == 6 ? 4 : 3;
    const auto rowBytes = static_cast<std::size_t>(width * channels);
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y)
        rows.emplace_back(reinterpret_cast<const char*>(pixels.data()) + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    return EncodePngRows(width, height, 8, colourType, rows);
}

std::string EncodePngChunk(const PngChunk& chunk)
{
    std::string out;
    PutChunk(out, chunk.type, chunk.data);
    return out;
}

std::string EncodePngRows(int width, int height, int depth, int colourType, const std::vector<std::string>& rows,
                          const std::vector<PngChunk>& chunks)
{
    // Every row is prefixed with a filter byte, so a 2 x 2 RGBA image gives 2 x (1 + 8) = 18 raw
    // bytes.
    std::string raw;
    for (const std::string& row : rows) {
        raw.push_back(0);  // filter: none
        raw += row;
    }
    std::string zlib = "\x78\x01";
    std::size_t offset = 0;
    // The do-while emits at least one block, so an empty raw buffer still gets a final block. For
    // example, 18 bytes make one block with the last flag 1, length 12 00 and its complement ED
    // FF.
    do {
        // A stored block holds at most 65535 bytes, so longer data is split, and only the block
        // that reaches the end is marked last.
        const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib += raw.substr(offset, length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 is computed over the uncompressed bytes modulo 65521, and the high half is stored
    // first.
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The 13 bytes are width, height, depth and colour type, followed by the compression, filter
    // and interlace methods, each 0.
    header += std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};

    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    for (const PngChunk& chunk : chunks)
        PutChunk(png, chunk.type, chunk.data);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

std::string WithPngSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    // Signature (8), IHDR length (4); the chunk's type and data start at 12.
    std::string fields;
    PutBigEndian(fields, width);
    PutBigEndian(fields, height);
    // Width and height sit at bytes 16 to 23, after the 4-byte chunk type.
    png.replace(16, 8, fields);
    std::string crc;
    // The CRC covers the 4-byte type and the 13-byte data, and it is written at 29, just after
    // them.
    PutBigEndian(crc, Crc32(png.substr(12, 4 + 13)));
    png.replace(12 + 4 + 13, 4, crc);
    return png;
}

}
