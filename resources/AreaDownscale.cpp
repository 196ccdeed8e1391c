/*
 * Resizes a packed 8-bit picture by exact area averaging in integers. Spans precomputes, once per
 * axis, which source pixels each output column or row overlaps and by how much.
 * DownscaleByAreaAverage then combines a column span with a row span for every output pixel and
 * channel, so a source pixel's weight is the product of its horizontal and vertical overlaps. All
 * validation runs before any table is built.
 */
#include "resources/AreaDownscale.h"

#include <algorithm>

namespace tarnwood {

namespace {

struct Span {
    int first = 0;
    // Coverage of each source pixel from `first` on, in 1/newSize pixels.
    std::vector<std::uint32_t> weights;
};

// In units of 1/newSize source pixels, new pixel i covers [i * size,
// (i + 1) * size) and source pixel j covers [j * newSize, (j + 1) * newSize);
// the weights are the overlaps, which add up to `size` for every new pixel.
std::vector<Span> Spans(int size, int newSize)
{
    std::vector<Span> spans(static_cast<std::size_t>(newSize));
    for (int i = 0; i < newSize; ++i) {
        const std::uint64_t begin = static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(size);
        const std::uint64_t end = begin + static_cast<std::uint64_t>(size);
        Span& span = spans[static_cast<std::size_t>(i)];
        // Example with size 3 and newSize 2: new pixel 0 covers [0, 3), giving first 0 and weights
        // 2 and 1; new pixel 1 covers [3, 6), giving first 1 and weights 1 and 2.
        span.first = static_cast<int>(begin / static_cast<std::uint64_t>(newSize));
        // j stays below size in every span, since the last new pixel ends at newSize x size, so
        // reads never pass the source edge.
        for (std::uint64_t j = static_cast<std::uint64_t>(span.first); j * newSize < end; ++j) {
            const std::uint64_t from = std::max(begin, j * newSize);
            const std::uint64_t to = std::min(end, (j + 1) * newSize);
            span.weights.push_back(static_cast<std::uint32_t>(to - from));
        }
    }
    return spans;
}

}

Result<std::vector<std::uint8_t>> DownscaleByAreaAverage(const std::vector<std::uint8_t>& pixels, int width, int height,
                                                         int channels, int newWidth, int newHeight)
{
    // This bound keeps each channel sum below 255 x 65535 x 65535, under 2^40, well within 64
    // bits.
    constexpr int kLargest = 65535;
    if (width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 || channels <= 0 || channels > 4
        || width > kLargest || height > kLargest || newWidth > kLargest || newHeight > kLargest)
        return Problem("cannot resample " + std::to_string(width) + "x" + std::to_string(height) + " to "
                       + std::to_string(newWidth) + "x" + std::to_string(newHeight));
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (pixels.size() != stride * static_cast<std::size_t>(height))
        return Problem("the picture holds " + std::to_string(pixels.size()) + " bytes, not "
                       + std::to_string(stride * static_cast<std::size_t>(height)));
    const std::vector<Span> columns = Spans(width, newWidth);
    const std::vector<Span> rows = Spans(height, newHeight);
    // Every new pixel's weights add up to width x height in these units.
    const std::uint64_t total = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight)
                                  * static_cast<std::size_t>(channels));
    std::size_t at = 0;
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            for (int c = 0; c < channels; ++c) {
                std::uint64_t sum = 0;
                for (std::size_t j = 0; j < row.weights.size(); ++j) {
                    const std::uint8_t* source = pixels.data() + (static_cast<std::size_t>(row.first) + j) * stride
                        + static_cast<std::size_t>(column.first) * channels + c;
                    std::uint64_t rowSum = 0;
                    for (std::size_t i = 0; i < column.weights.size(); ++i)
                        rowSum += static_cast<std::uint64_t>(source[i * channels]) * column.weights[i];
                    sum += rowSum * row.weights[j];
                }
                // Adding half of total rounds to nearest: source bytes 10 and 11 averaged into one
                // pixel give total 2, sum 21, and (21 + 1) / 2 = 11.
                out[at++] = static_cast<std::uint8_t>((sum + total / 2) / total);
            }
        }
    }
    return out;
}

}
