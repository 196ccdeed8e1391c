/*
 * Decodes a PNG entry on Linux through SDL_image. All checks on the raw bytes (header, size
 * limits, chunk layout, a keyed grey image) run before the loader is counted and called. The
 * decoded surface is then brought to 32-bit red, green, blue, alpha with unpadded rows and copied
 * into a DecodedImage.
 */
#include "resources/ImageDecoder.h"

#include "resources/ImageHeader.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <cstring>
#include <limits>

namespace tarnwood {

namespace {

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceFreer>;

struct StreamCloser {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using StreamHandle = std::unique_ptr<SDL_RWops, StreamCloser>;

#if SDL_BYTEORDER == SDL_LIL_ENDIAN
// A little-endian machine stores a 32-bit pixel's low byte first, so red in the low mask puts red
// first in memory; the other branch gives the same byte order on big-endian.
constexpr Uint32 kRedMask = 0x000000FF, kGreenMask = 0x0000FF00, kBlueMask = 0x00FF0000, kAlphaMask = 0xFF000000;
#else
constexpr Uint32 kRedMask = 0xFF000000, kGreenMask = 0x00FF0000, kBlueMask = 0x0000FF00, kAlphaMask = 0x000000FF;
#endif

// True when the pixels are 4 bytes each in the order red, green, blue,
// alpha, with rows back to back: the layout glTexImage2D is given.
bool HasUploadLayout(const SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface->format;
    return format->BitsPerPixel == 32 && format->BytesPerPixel == 4 && surface->pitch == surface->w * 4
        && format->Rmask == kRedMask && format->Gmask == kGreenMask && format->Bmask == kBlueMask
        && format->Amask == kAlphaMask;
}

// The decoded image in upload layout: the surface itself when it already is,
// otherwise a converted copy (null if the conversion fails).
SurfaceHandle ToUploadLayout(SurfaceHandle decoded)
{
    if (HasUploadLayout(decoded.get()))
        return decoded;
    // A 1x1 surface exists only to supply the target pixel format for SDL_ConvertSurface.
    SurfaceHandle pattern(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, kRedMask, kGreenMask, kBlueMask, kAlphaMask));
    if (!pattern)
        return nullptr;
    SurfaceHandle converted(SDL_ConvertSurface(decoded.get(), pattern->format, SDL_SWSURFACE));
    // The copy is checked again because the memcpy in DecodeImageEntry relies on rows of exactly w
    // x 4 bytes.
    if (!converted || !HasUploadLayout(converted.get()))
        return nullptr;
    return converted;
}

}

std::shared_ptr<const DecodedImage> DecodeImageEntry(const std::uint8_t* bytes, std::size_t size, std::uint32_t maxSide,
                                                     std::size_t* decoderRuns)
{
    const std::optional<PngHeader> header = ReadPngHeader(bytes, size);
    // The size bound exists because SDL_RWFromConstMem takes an int length.
    if (!header || !PngFitsLimits(*header, size, maxSide) || !PngChunksFit(bytes, size)
        || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const std::optional<PngPixelChunks> chunks = FindPngPixelChunks(bytes, size);
    if (chunks && PngKeysAGrey(*chunks))
        return nullptr;
    StreamHandle stream(SDL_RWFromConstMem(bytes, static_cast<int>(size)));
    if (!stream)
        return nullptr;
    // Counted only after every refusal on the raw bytes, so the count is the number of times the
    // loader actually ran.
    if (decoderRuns)
        ++*decoderRuns;
    SurfaceHandle decoded(IMG_LoadPNG_RW(stream.get()));
    // A size other than the header's is refused, so the result always has the sides the limits
    // were checked against.
    if (!decoded || decoded->w != static_cast<int>(header->width) || decoded->h != static_cast<int>(header->height))
        return nullptr;
    SurfaceHandle upload = ToUploadLayout(std::move(decoded));
    if (!upload)
        return nullptr;
    // A surface that needs locking may have its pixels read only while locked.
    if (SDL_MUSTLOCK(upload.get()) && SDL_LockSurface(upload.get()) < 0)
        return nullptr;
    auto image = std::make_shared<DecodedImage>();
    image->width = upload->w;
    image->height = upload->h;
    const std::size_t byteCount = static_cast<std::size_t>(upload->w) * static_cast<std::size_t>(upload->h) * 4;
    image->rgba.resize(byteCount);
    std::memcpy(image->rgba.data(), upload->pixels, byteCount);
    if (SDL_MUSTLOCK(upload.get()))
        SDL_UnlockSurface(upload.get());
    return image;
}

}
