#include "resources/ImageDecoder.h"

#include "resources/ImageHeader.h"

#include <cstring>
#include <limits>

// stb_image, PNG alone, from memory alone. Failure strings are left out:
// stb writes the name of an unknown chunk into a static buffer, which two
// threads decoding ahead would share.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
// stb's own bound on a side, set to the largest side a PNG header may claim
// (ReadPngHeader refuses more), so that only our limits decide.
#define STBI_MAX_DIMENSIONS 0x7FFFFFFF
#include <stb_image.h>

namespace tarnwood {

namespace {

struct StbFreer {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};
using StbPixels = std::unique_ptr<stbi_uc, StbFreer>;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kPaletteMax = 256;

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, PngCrc32(out.data() + typeAt, 4 + data.size()));
}

void AppendSpan(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, PngChunkSpan span)
{
    out.insert(out.end(), bytes + span.offset, bytes + span.offset + span.bytes);
}

const std::uint8_t* ChunkData(const std::uint8_t* bytes, PngChunkSpan span)
{
    return bytes + span.offset + 8;
}

// True when SDL_image keeps a palette image as palette pixels, a colour key
// at most: no tRNS, or one fully transparent entry and the others opaque.
// Otherwise libpng expands it to red, green, blue and alpha.
bool PaletteStaysIndexed(const std::uint8_t* bytes, const PngPixelChunks& chunks)
{
    if (!chunks.transparency)
        return true;
    const std::uint8_t* alpha = ChunkData(bytes, *chunks.transparency);
    const std::size_t count = chunks.transparency->bytes - 12;
    std::size_t clear = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (alpha[i] == 0)
            ++clear;
        else if (alpha[i] != 255)
            return false;
    }
    return clear <= 1;
}

// The palette libpng's way, for stb: the entries libpng keeps, then up to
// 256 entries of what an index past them shows on Linux (white in an SDL
// palette, black where libpng expands), so that stb, which does not check
// indices, never reads an entry that was not set.
std::vector<std::uint8_t> FullPalette(const std::uint8_t* bytes, const PngPixelChunks& chunks)
{
    const std::uint8_t* entries = ChunkData(bytes, *chunks.palette);
    std::vector<std::uint8_t> palette(entries, entries + std::size_t{chunks.paletteEntries} * 3);
    const std::uint8_t past = PaletteStaysIndexed(bytes, chunks) ? 0xFF : 0x00;
    palette.resize(kPaletteMax * 3, past);
    return palette;
}

// The PNG that stb is given: the chunks libpng decides the pixels by and
// nothing else, so that stb does not act on what libpng drops or never
// reads (a tRNS libpng refuses, chunks after the image data, Apple's CgBI).
// A colour image's tRNS is left out: SDL_image applies it as a colour key
// (ApplyColourKey).
std::vector<std::uint8_t> PixelChunksOnly(const std::uint8_t* bytes, const PngPixelChunks& chunks)
{
    std::vector<std::uint8_t> png(std::begin(kSignature), std::end(kSignature));
    AppendSpan(png, bytes, chunks.header);
    if (chunks.colourType == 3)
        AppendChunk(png, "PLTE", FullPalette(bytes, chunks));
    if (chunks.transparency && chunks.colourType == 3)
        AppendSpan(png, bytes, *chunks.transparency);
    for (const PngChunkSpan& span : chunks.imageData)
        AppendSpan(png, bytes, span);
    AppendChunk(png, "IEND", {});
    return png;
}

// SDL_image's colour key of a colour image with a tRNS: each 16-bit value
// cut to its low byte, compared with the pixels after libpng has cut them
// to 8 bits; matching pixels become transparent and keep their colour.
void ApplyColourKey(const std::uint8_t* bytes, const PngPixelChunks& chunks, DecodedImage& image)
{
    if (!chunks.transparency || chunks.colourType != 2)
        return;
    const std::uint8_t* key = ChunkData(bytes, *chunks.transparency);
    const std::uint8_t red = key[1], green = key[3], blue = key[5];
    for (std::size_t at = 0; at + 4 <= image.rgba.size(); at += 4) {
        if (image.rgba[at] == red && image.rgba[at + 1] == green && image.rgba[at + 2] == blue)
            image.rgba[at + 3] = 0;
    }
}

// Whether the zlib stream of the image data ends with the Adler-32 of what
// it inflates to. libpng refuses an image whose checksum fails; stb does not
// look at it.
bool ChecksumHolds(const std::uint8_t* bytes, const PngPixelChunks& chunks)
{
    std::vector<std::uint8_t> stream;
    for (const PngChunkSpan& span : chunks.imageData)
        stream.insert(stream.end(), ChunkData(bytes, span), ChunkData(bytes, span) + (span.bytes - 12));
    if (stream.size() < 6 || stream.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int inflatedBytes = 0;
    const StbPixels inflated(reinterpret_cast<stbi_uc*>(stbi_zlib_decode_malloc(
        reinterpret_cast<const char*>(stream.data()), static_cast<int>(stream.size()), &inflatedBytes)));
    if (!inflated)
        return false;
    std::uint32_t a = 1, b = 0;
    for (int i = 0; i < inflatedBytes; ++i) {
        a = (a + inflated.get()[i]) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint8_t* stored = stream.data() + stream.size() - 4;
    const std::uint32_t checksum = (std::uint32_t{stored[0]} << 24) | (std::uint32_t{stored[1]} << 16)
        | (std::uint32_t{stored[2]} << 8) | std::uint32_t{stored[3]};
    return checksum == ((b << 16) | a);
}

}

std::shared_ptr<const DecodedImage> DecodeImageEntry(const std::uint8_t* bytes, std::size_t size, std::uint32_t maxSide,
                                                     std::size_t* decoderRuns)
{
    const std::optional<PngHeader> header = ReadPngHeader(bytes, size);
    if (!header || !PngFitsLimits(*header, size, maxSide) || !PngChunksFit(bytes, size)
        || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    // Counted as on Linux, where libpng itself finds damaged chunks.
    const std::optional<PngPixelChunks> chunks = FindPngPixelChunks(bytes, size);
    if (chunks && PngKeysAGrey(*chunks))
        return nullptr;
    if (decoderRuns)
        ++*decoderRuns;
    if (!chunks || !ChecksumHolds(bytes, *chunks))
        return nullptr;
    const std::vector<std::uint8_t> png = PixelChunksOnly(bytes, *chunks);
    if (png.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    StbPixels pixels(stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channelsInFile, 4));
    if (!pixels || width != static_cast<int>(header->width) || height != static_cast<int>(header->height))
        return nullptr;
    auto image = std::make_shared<DecodedImage>();
    image->width = width;
    image->height = height;
    const std::size_t byteCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image->rgba.assign(pixels.get(), pixels.get() + byteCount);
    ApplyColourKey(bytes, *chunks, *image);
    return image;
}

}
