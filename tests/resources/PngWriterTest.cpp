/*
 * Checks the PNG encoder by decoding its output with the image decoder and comparing pixels, then
 * checks its refusals and its file writing. The first test stores rows bottom first and expects
 * them top first in the file; it also expects two encodings to give identical bytes. The second
 * test expects two channels to be refused, and a write into a missing folder to fail without
 * leaving a file behind.
 */
#include "resources/PngWriter.h"
#include "resources/ImageDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarnwood {
namespace {

TEST(PngWriter, BottomUpRowsComeOutTopFirstAndEqualPixelsGiveEqualBytes)
{
    // 3 x 2 RGB, bottom row first in memory: red, green, blue at the bottom.
    const std::vector<std::uint8_t> rgb = {
        255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90,
    };
    PixelRows rows;
    rows.bytes = rgb.data();
    rows.width = 3;
    rows.height = 2;
    rows.channels = 3;
    rows.bottomUp = true;
    const Result<std::vector<std::uint8_t>> png = EncodePng(rows);
    ASSERT_TRUE(png) << png.Why().Text();
    // Encoding the same rows a second time must give the same bytes.
    EXPECT_EQ(*EncodePng(rows), *png);
    const std::shared_ptr<const DecodedImage> image = DecodeImageEntry(png->data(), png->size(), 16);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The source is stored bottom first, so decoded row y is source row 1 - y; decoded row
            // 0 is the 10,20,30 row.
            const std::uint8_t* source = &rgb[static_cast<std::size_t>((1 - y) * 3 + x) * 3];
            // The decoded image has four bytes per pixel, and only the three colour bytes are
            // compared.
            const std::uint8_t* decoded = &image->rgba[static_cast<std::size_t>(y * 3 + x) * 4];
            EXPECT_EQ(std::vector<std::uint8_t>(decoded, decoded + 3), std::vector<std::uint8_t>(source, source + 3))
                << x << "," << y;
        }
    }
}

TEST(PngWriter, RefusesBadPixelsAndLeavesNoFileWhereItCannotWrite)
{
    const std::vector<std::uint8_t> pixels(16, 1);
    PixelRows rows;
    rows.bytes = pixels.data();
    rows.width = 2;
    rows.height = 2;
    rows.channels = 2;
    const Result<std::vector<std::uint8_t>> refused = EncodePng(rows);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Why().Text().find("2 channels"), std::string::npos) << refused.Why().Text();

    // Sixteen bytes exactly fill 2 x 2 pixels of four channels, so these rows are valid.
    rows.channels = 4;
    test::TempDir dir;
    const std::string unwritable = dir.File("missing-folder/a.png");
    EXPECT_EQ(WritePngFile(unwritable, rows).Text(), "cannot write " + unwritable + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    EXPECT_EQ(WritePngFile(dir.File("a.png"), rows).Text(), "");
    // Bytes 1 to 3 of a PNG signature spell PNG, which is enough to show that a PNG was written.
    EXPECT_EQ(test::ReadFileBytes(dir.File("a.png")).substr(1, 3), "PNG");
}

}
}
