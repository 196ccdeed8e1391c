/*
 * Checks the little-endian byte helpers and the area-average downscaler against bytes worked out
 * by hand. The downscale cases sit in a table run through one loop, and each carries a label that
 * names it if it fails. A second loop passes sizes that cannot match a four-byte buffer and
 * expects each to be refused with a reason.
 */
#include "resources/AreaDownscale.h"
#include "resources/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>

namespace tarnwood {
namespace {

TEST(LittleEndian, WritesLowByteFirstIntoEitherBufferAndReadsItBack)
{
    std::vector<std::uint8_t> bytes;
    std::string text;
    // 0x0102 goes in as 02 01, and -2 goes in as FE FF FF FF, its two's complement, in both the
    // byte vector and the string.
    AppendU16LE(bytes, 0x0102);
    AppendU32LE(bytes, 0xA1B2C3D4u);
    AppendI32LE(bytes, -2);
    AppendI32LE(text, -2);
    AppendU16LE(text, 24);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x02, 0x01, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF, 0xFF, 0xFF}));
    // The string is built with an explicit length of 6 so that the zero high byte of 24 (18 00) is
    // kept.
    EXPECT_EQ(text, std::string("\xFE\xFF\xFF\xFF\x18\x00", 6));
    // Each read starts at offset 0, 2 or 6, the position where that value's append began.
    EXPECT_EQ(ReadU16LE(bytes.data()), 0x0102);
    EXPECT_EQ(ReadU32LE(bytes.data() + 2), 0xA1B2C3D4u);
    EXPECT_EQ(ReadI32LE(bytes.data() + 6), -2);
}

struct DownscaleCase {
    const char* what;
    int width, height, channels, newWidth, newHeight;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> expected;
};

TEST(AreaDownscale, EveryNewPixelIsTheMeanOfTheAreaItCovers)
{
    // Means round half up: 0+1+2+3 over 4 is 1.5, which gives 2. With three channels, the first
    // channel averages 0, 40, 80 and 120 to 60, and the third averages 200, 0, 100 and 20 to 80.
    const std::vector<DownscaleCase> cases = {
        {"2x2 block, half rounds up", 2, 2, 1, 1, 1, {0, 1, 2, 3}, {2}},
        {"channels stay apart", 2, 2, 3, 1, 1, {0, 100, 200, 40, 100, 0, 80, 100, 100, 120, 100, 20}, {60, 100, 80}},
        {"blocks side by side, rows kept in order", 4, 2, 1, 2, 1, {0, 0, 255, 255, 0, 0, 255, 255}, {0, 255}},
        {"two rows from four", 1, 4, 1, 1, 2, {10, 30, 100, 200}, {20, 150}},
        // New pixel 0 covers source [0, 1.5): (0 + 90 / 2) / 1.5 = 30;
        // new pixel 1 covers [1.5, 3): (90 / 2 + 180) / 1.5 = 150.
        {"a cut pixel counts with its part inside", 3, 1, 1, 2, 1, {0, 90, 180}, {30, 150}},
        {"same size is a copy", 2, 1, 2, 2, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const DownscaleCase& c : cases) {
        const Result<std::vector<std::uint8_t>> out = DownscaleByAreaAverage(c.pixels, c.width, c.height, c.channels,
                                                                             c.newWidth, c.newHeight);
        ASSERT_TRUE(out) << c.what << ": " << out.Why().Text();
        EXPECT_EQ(*out, c.expected) << c.what;
    }
}

TEST(AreaDownscale, RefusesSizesThatDoNotFitThePixels)
{
    const std::vector<std::uint8_t> four(4, 9);
    // Each case breaks one rule: a zero or negative new size, a zero source width, a source whose
    // width times height is not four bytes (3x2 is 6 and 1x1 is 1), or a new width far above the
    // source width.
    for (const auto& [width, height, newWidth, newHeight] : std::vector<std::array<int, 4>>{
             {2, 2, 0, 1}, {2, 2, 1, -1}, {0, 4, 1, 1}, {3, 2, 1, 1}, {1, 1, 1, 1}, {2, 2, 70000, 1}}) {
        const Result<std::vector<std::uint8_t>> out = DownscaleByAreaAverage(four, width, height, 1, newWidth, newHeight);
        EXPECT_FALSE(out) << width << "x" << height << " to " << newWidth << "x" << newHeight;
        // A refusal must carry a reason, not just a false result.
        EXPECT_TRUE(out.Why());
    }
}

}
}
