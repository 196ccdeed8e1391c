/*
 * Turns a bottom-up RGB frame into the BMP preview picture: it averages the frame down to the
 * preview size, flips the rows to top-down order and encodes them.
 */
#include "tools/tarnwood-snapshot/PreviewPicture.h"

#include "resources/AreaDownscale.h"
#include "resources/BmpWriter.h"

#include <algorithm>

namespace tarnwood {

Result<std::vector<std::uint8_t>> MakePreviewPicture(const std::vector<std::uint8_t>& rgbBottomUp, int width, int height)
{
    const Result<std::vector<std::uint8_t>> small = DownscaleByAreaAverage(rgbBottomUp, width, height, 3,
                                                                           kPreviewPictureWidth, kPreviewPictureHeight);
    if (!small)
        return small.Why();
    // The BMP encoder takes rows top to bottom.
    constexpr std::size_t stride = static_cast<std::size_t>(kPreviewPictureWidth) * 3;
    std::vector<std::uint8_t> topDown(small->size());
    // Output row y takes input row kPreviewPictureHeight - 1 - y, so the first output row is the
    // last input row.
    for (int y = 0; y < kPreviewPictureHeight; ++y)
        std::copy_n(small->data() + static_cast<std::size_t>(kPreviewPictureHeight - 1 - y) * stride, stride,
                    topDown.data() + static_cast<std::size_t>(y) * stride);
    return EncodeBmp24(topDown, kPreviewPictureWidth, kPreviewPictureHeight);
}

}
