/*
 * Builds the preview pane's pixels on SDL: a black pane of the requested size, filled from the
 * top-left with the BMP picture only when the pane has the preview width. ReadPreviewPictureFile
 * checks and reads the file, SDL's BMP loader decodes it from memory, and the rows are then copied
 * into 0x00RRGGBB colours.
 */
#include "app/runtime/PreviewPixels.h"

#include "app/runtime/PreviewPictureFile.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace tarnwood {

namespace {

// Deleter so the unique_ptr frees the loaded surface on every return path.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}

std::vector<std::uint32_t> PreviewPixels(int paneWidth, int paneHeight, const std::string& picturePath)
{
    if (paneWidth <= 0 || paneHeight <= 0)
        return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(paneWidth) * static_cast<std::size_t>(paneHeight), 0);
    if (paneWidth != kPreviewPictureWidth)
        return pixels;

    const std::vector<std::uint8_t> file = ReadPreviewPictureFile(picturePath, paneWidth, paneHeight);
    // SDL_RWFromConstMem takes the size as an int, so a larger buffer cannot be passed.
    if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return pixels;
    // SDL_LoadBMP_RW with freesrc = 1 closes the memory stream, also on failure.
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    std::unique_ptr<SDL_Surface, SurfaceFree> picture(stream ? SDL_LoadBMP_RW(stream, 1) : nullptr);
    // The loader's result is checked again: three bytes a pixel and a pitch that holds a whole
    // row, so the copy below stays inside each row.
    if (!picture || !picture->format || picture->format->BytesPerPixel != 3 || !picture->pixels || picture->w <= 0
        || picture->h <= 0 || picture->pitch < picture->w * 3)
        return pixels;

    if (SDL_MUSTLOCK(picture.get()) && SDL_LockSurface(picture.get()) != 0)
        return pixels;
    // Rows are addressed through the pitch: the loader pads each row to a
    // multiple of four bytes. The bytes of a pixel are blue, green, red.
    const int width = std::min(picture->w, paneWidth);
    const int height = std::min(picture->h, paneHeight);
    const auto* bytes = static_cast<const std::uint8_t*>(picture->pixels);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->pitch);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(paneWidth);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * 3;
            out[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | std::uint32_t{p[0]};
        }
    }
    // Unlocked only when it was locked above; SurfaceFree then frees the surface itself.
    if (SDL_MUSTLOCK(picture.get()))
        SDL_UnlockSurface(picture.get());
    return pixels;
}

}
