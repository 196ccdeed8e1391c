/*
 * Checks how PreviewPixels places a BMP picture in a pane of the given size, returned row-major
 * with the top row first. Each case writes a 24-bit or 32-bit picture, garbage or no file at all,
 * then compares every pixel. Where the picture is shown it occupies the top-left corner, and every
 * other pixel is 0. Pictures larger than the pane, 32-bit pictures, unreadable files and panes of
 * another width give all black.
 */
#include "app/runtime/PreviewPixels.h"

#include "support/PictureBmp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

// Which file, if any, a case writes before PreviewPixels reads it.
enum class Picture { Bmp24, Bmp32, Missing, Garbage };

struct PixelsCase {
    const char* name;
    int paneWidth;
    int paneHeight;
    Picture picture;
    int pictureWidth;
    int pictureHeight;
    // Whether the picture is expected to show at all; false means the whole pane is black.
    bool shown;
};

void PrintTo(const PixelsCase& c, std::ostream* out)
{
    *out << c.name;
}

class PreviewPixelsCases : public ::testing::TestWithParam<PixelsCase> {};

// The pane shows the picture's top-left part where the two overlap and black
// everywhere else; without a usable picture, or in a pane of another width,
// it is black all over.
TEST_P(PreviewPixelsCases, ShowsPictureWhereItFitsAndBlackElsewhere)
{
    const PixelsCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.File("preview.ppk");
    switch (c.picture) {
    case Picture::Bmp24:
        test::WritePictureBmp(path, c.pictureWidth, c.pictureHeight, 24);
        break;
    case Picture::Bmp32:
        test::WritePictureBmp(path, c.pictureWidth, c.pictureHeight, 32);
        break;
    // Nothing is written, so the path does not exist when it is read.
    case Picture::Missing:
        break;
    case Picture::Garbage:
        // Starts like a bitmap but is far too short to hold a header.
        test::WriteFileBytes(path, "BM this is not a picture");
        break;
    }

    const std::vector<std::uint32_t> pixels = PreviewPixels(c.paneWidth, c.paneHeight, path);

    // The size is the pane's whatever the file held, so the indexing below stays in range.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.paneWidth * c.paneHeight));
    int wrong = 0;
    for (int y = 0; y < c.paneHeight; ++y) {
        for (int x = 0; x < c.paneWidth; ++x) {
            // Row y counts from the top of the pane. In the tall case, rows 112 to 299 lie below
            // the 112-row picture and must be black.
            const bool inPicture = c.shown && x < c.pictureWidth && y < c.pictureHeight;
            const std::uint32_t expected = inPicture ? test::PictureColour(x, y) : 0;
            const std::uint32_t actual = pixels[static_cast<std::size_t>(y * c.paneWidth + x)];
            // Every mismatch is counted, but only the first three are reported, so that a wholly
            // wrong pane does not flood the output.
            if (actual != expected && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, PreviewPixelsCases,
    ::testing::Values(PixelsCase{"PictureFillsPane", 152, 112, Picture::Bmp24, 152, 112, true},
                      // 150 * 3 bytes are padded to 452 per row: rows must be found by the pitch.
                      PixelsCase{"PaddedRowsSmallerThanPane", 152, 112, Picture::Bmp24, 150, 100, true},
                      PixelsCase{"TallPaneShowsPictureAndBlackBelow", 152, 300, Picture::Bmp24, 152, 112, true},
                      // Only a picture that fits the pane is ever loaded.
                      PixelsCase{"PictureLargerThanPaneIsBlack", 152, 112, Picture::Bmp24, 301, 240, false},
                      PixelsCase{"PictureOneRowTooTallIsBlack", 152, 112, Picture::Bmp24, 152, 113, false},
                      PixelsCase{"PictureOneColumnTooWideIsBlack", 152, 112, Picture::Bmp24, 153, 112, false},
                      PixelsCase{"OtherPaneWidthIsBlack", 200, 112, Picture::Bmp24, 152, 112, false},
                      PixelsCase{"NarrowPaneIsBlack", 151, 112, Picture::Bmp24, 152, 112, false},
                      PixelsCase{"PictureOf32BitsIsBlack", 152, 112, Picture::Bmp32, 152, 112, false},
                      PixelsCase{"MissingPictureIsBlack", 152, 112, Picture::Missing, 0, 0, false},
                      PixelsCase{"UnreadablePictureIsBlack", 152, 112, Picture::Garbage, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}
}
