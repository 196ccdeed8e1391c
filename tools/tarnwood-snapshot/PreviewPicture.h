#pragma once

#include "app/runtime/PreviewPixels.h"
#include "platform/Result.h"

#include <cstdint>
#include <vector>

namespace tarnwood {

// Makes the preview picture from a rendered frame of width x height RGB
// pixels (rows bottom to top, as glReadPixels delivers them): the whole frame
// shrunk by area averaging to kPreviewPictureWidth x kPreviewPictureHeight,
// encoded as an uncompressed 24-bit BMP. A frame of the same proportions
// keeps its shapes; a multiple of the picture's size (say 4 or 8 times)
// averages whole blocks of pixels. Fails when the pixels do not match the
// size.
Result<std::vector<std::uint8_t>> MakePreviewPicture(const std::vector<std::uint8_t>& rgbBottomUp, int width, int height);

}
