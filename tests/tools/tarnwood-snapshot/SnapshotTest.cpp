/*
 * Tests the tarnwood-snapshot tool in two ways: option parsing is checked in-process through
 * ParseSnapshotOptions, and the installed program is run as a child under an Xvfb display. The PNG
 * and BMP files it writes are then inspected byte by byte. The Snapshot fixture owns one display
 * server, one temporary directory and the most recent child, so a test can read that child's
 * stderr after Run returns. The window test instead drives a long-lived child with xdotool
 * keystrokes and waits for lines on its stdout.
 */
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "tools/tarnwood-snapshot/PreviewPicture.h"
#include "tools/tarnwood-snapshot/SnapshotOptions.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::RunShell;

class Snapshot : public ::testing::Test {
protected:
    // Runs the installed tool with `args` on the fixture's display and returns its exit status,
    // which the tests compare with 0, 1 or 2.
    int Run(std::vector<std::string> args)
    {
        // The program path becomes argv[0], so callers pass only the options.
        args.insert(args.begin(), TARNWOOD_INSTALL_DIR "/tarnwood-snapshot");
        // Each call replaces the previous child, so `run` always belongs to the latest run and its
        // Stderr() can still be read after Wait.
        run = std::make_unique<ChildProcess>(
            args, std::vector<std::pair<std::string, std::string>>{{"DISPLAY", server.Display()}});
        return run->Wait(120000);
    }
    test::XvfbServer server;
    test::TempDir dir;
    std::unique_ptr<ChildProcess> run;
};

// Reads four bytes at `at` as one unsigned number, most significant first; the caller must make
// sure at + 4 <= bytes.size(). For example, the bytes 00 00 00 A0 give 160.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Each case is an argument list and the exact one-line reason ParseSnapshotOptions must refuse it
// with. When several words are wrong, as with "-x y --out a.png", only the first bad word is
// named.
TEST(SnapshotOptions, RefusesWithOneLineNamingTheWord)
{
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{}, "nothing to do: give --out, --preview or --window"},
        {{"--world", "--seed", "3"}, "nothing to do: give --out, --preview or --window"},
        {{"--out"}, "missing value after --out"},
        {{"--out=a.png"}, "missing value after --out=a.png"},
        {{"--window=1"}, "missing value after --window=1"},
        {{"--out", "a.png", "--colour"}, "missing value after --colour"},
        {{"--out", "a.png", "--colour", "red"}, "unknown option --colour"},
        {{"--out", "a.png", "colour"}, "unknown option colour"},
        {{"-x", "y", "--out", "a.png"}, "unknown option -x"},
        {{"--out", "a.png", "--ms", "soon"}, "bad --ms soon"},
        {{"--out", "a.png", "--ms", "86400001"}, "bad --ms 86400001"},
        {{"--out", "a.png", "--seed", "4294967296"}, "bad --seed 4294967296"},
        {{"--out", "a.png", "--seed", "-1"}, "bad --seed -1"},
        {{"--out", "a.png", "--time-frames", "-1"}, "bad --time-frames -1"},
        {{"--out", "a.png", "--size", "8193x16"}, "bad --size 8193x16 (expected WxH)"},
        {{"--out", "a.png", "--time", "2026-13-01 00:00:00"},
         "bad --time \"2026-13-01 00:00:00\" (expected \"YYYY-MM-DD HH:MM:SS\")"},
        {{"--out", "a.png", "--turn", "nan"}, "bad --turn nan (degrees)"},
        {{"--out", "a.png", "--bob", "11"}, "bad --bob 11 (from -10 to 10)"},
    };
    // Every case is checked even after one fails, and the failing argument list is printed with
    // it.
    for (const auto& c : cases) {
        const Result<SnapshotOptions> refused = ParseSnapshotOptions(c.args);
        EXPECT_FALSE(refused) << ::testing::PrintToString(c.args);
        EXPECT_EQ(refused.Why().Text(), c.problem);
    }
}

// The flags --window and --world take no value, which is why "--window=1" above is refused and
// here they stand alone.
TEST(SnapshotOptions, ThePreviewRendersAtFourTimesItsSizeUnlessASizeIsGiven)
{
    const auto preview = ParseSnapshotOptions({"--preview", "p.bmp", "--window", "--world"});
    ASSERT_TRUE(preview) << preview.Why().Text();
    EXPECT_EQ(preview->width, kPreviewPictureWidth * 4);
    EXPECT_EQ(preview->height, kPreviewPictureHeight * 4);
    EXPECT_TRUE(preview->window);
    EXPECT_TRUE(preview->worldOnly);
    // The last of a repeated option holds.
    const auto sized = ParseSnapshotOptions(
        {"--size", "200x100", "--preview", "p.bmp", "--size", "304x224", "--out", "a.png", "--out", "b.png"});
    ASSERT_TRUE(sized) << sized.Why().Text();
    EXPECT_EQ(sized->width, 304);
    EXPECT_EQ(sized->height, 224);
    EXPECT_EQ(sized->out, "b.png");
}

// 4294967295 is 2^32 - 1, the largest seed accepted; 4294967296 is refused above. Without these
// options the seed is 1 and no frames are timed.
TEST(SnapshotOptions, TakesEverySeedOfThirtyTwoBitsAndACountOfFramesToTime)
{
    const auto largest = ParseSnapshotOptions({"--out", "a.png", "--seed", "4294967295", "--time-frames", "40"});
    ASSERT_TRUE(largest) << largest.Why().Text();
    EXPECT_EQ(largest->seed, 4294967295u);
    EXPECT_EQ(largest->timedFrames, 40);
    const auto plain = ParseSnapshotOptions({"--out", "a.png"});
    ASSERT_TRUE(plain) << plain.Why().Text();
    EXPECT_EQ(plain->seed, 1u);
    EXPECT_EQ(plain->timedFrames, 0);
}

// Checks the PNG signature and the IHDR chunk. After the 8-byte signature and the chunk's length
// and type, the width sits at byte 16 and the height at byte 20, both big-endian.
TEST_F(Snapshot, WritesAPngOfTheRequestedSize)
{
    ASSERT_TRUE(server.Ok());
    const std::string out = dir.File("frame.png");
    ASSERT_EQ(Run({"--out", out, "--size", "160x120", "--ms", "300", "--time", "2026-02-28 23:59:59", "--seed", "4"}), 0)
        << run->Stderr();
    const std::string png = test::ReadFileBytes(out);
    ASSERT_GT(png.size(), 24u);
    // Byte 0 of the signature is not ASCII, so only bytes 1 to 3 are compared.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(png, 16), 160u);
    EXPECT_EQ(BigEndian(png, 20), 120u);
}

// Every usage error is expected to exit 2 and print the usage. Failures met while carrying out a
// valid request exit 1 and name what failed.
TEST_F(Snapshot, BadUsageExitsTwoAndAnUnwritableFileExitsOne)
{
    ASSERT_TRUE(server.Ok());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"--out"},
             {"--out", dir.File("a.png"), "--ms", "soon"},
             {"--out", dir.File("a.png"), "--size", "160"},
             {"--out", dir.File("a.png"), "--time", "2026-13-01 00:00:00"},
             {"--out", dir.File("a.png"), "--colour", "red"},
             {"--out", dir.File("a.png"), "--turn", "north"},
             {"--out", dir.File("a.png"), "--bob", "11"},
             {"--world", "--seed", "3"},
         }) {
        EXPECT_EQ(Run(args), 2) << ::testing::PrintToString(args);
        EXPECT_NE(run->Stderr().find("usage"), std::string::npos);
    }
    // None of the refused runs may have created the output file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.png")));

    // The parent folder does not exist, so the write fails after parsing succeeds.
    const std::string unwritable = dir.File("missing-folder/frame.png");
    EXPECT_EQ(Run({"--out", unwritable, "--size", "64x48", "--ms", "50"}), 1);
    EXPECT_NE(run->Stderr().find(unwritable), std::string::npos) << run->Stderr();
    // A settings path that names no file is a run-time failure (1), not a usage error (2).
    EXPECT_EQ(Run({"--out", dir.File("b.png"), "--settings", dir.File("none"), "--ms", "50"}), 1);
    EXPECT_NE(run->Stderr().find("settings"), std::string::npos) << run->Stderr();
}

// A fixed --turn and --bob 0 should make the output depend only on the options. Two runs at 30
// degrees must give identical bytes, and a run at 120 degrees must differ.
TEST_F(Snapshot, AHeldTurnGivesTheSamePictureTwiceAndAnotherTurnAnotherPicture)
{
    ASSERT_TRUE(server.Ok());
    std::vector<std::string> pictures;
    for (const char* turn : {"30", "30", "120"}) {
        // The file is named by the count of pictures so far, so each of the three runs writes its
        // own file.
        const std::string out = dir.File("turn" + std::to_string(pictures.size()) + ".png");
        ASSERT_EQ(Run({"--out", out, "--size", "160x120", "--ms", "400", "--world", "--turn", turn, "--bob", "0"}), 0)
            << run->Stderr();
        pictures.push_back(test::ReadFileBytes(out));
        ASSERT_GT(pictures.back().size(), 24u);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_FALSE(pictures[0] == pictures[2]);
}

// Even though it renders at 304x224, the preview file is written at the preview size of 152x112.
TEST_F(Snapshot, PreviewIsA24BitBmpOfThePreviewSizeThatThePaneShows)
{
    ASSERT_TRUE(server.Ok());
    const std::string preview = dir.File("preview.bmp");
    ASSERT_EQ(Run({"--preview", preview, "--size", "304x224", "--ms", "200", "--world"}), 0) << run->Stderr();
    const std::string bmp = test::ReadFileBytes(preview);
    // 54 header bytes plus 152 pixels * 3 bytes * 112 rows = 51126; a row of 456 bytes is a
    // multiple of four, so rows carry no padding.
    ASSERT_EQ(bmp.size(), 54u + 152u * 3u * 112u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const std::vector<std::uint32_t> pane = PreviewPixels(kPreviewPictureWidth, kPreviewPictureHeight, preview);
    ASSERT_EQ(pane.size(), 152u * 112u);
    // The sky fills the top row and is never black.
    EXPECT_NE(pane[0], 0u);
    // Indices 0 and 151 are the two ends of the first row of 152.
    EXPECT_NE(pane[151], 0u);
}

// Polls the child's standard output for `text` for up to 60 s.
bool WaitForOutput(const ChildProcess& child, const std::string& text)
{
    // Stdout() is read again on each poll, every 100 ms, while the child keeps running.
    return test::WaitUntil([&] { return child.Stdout().find(text) != std::string::npos; }, 60s, 100ms);
}

// The order matters. The program must report that it is showing the archives before its window can
// be found by title. The window must have focus before xdotool's keys reach it. The saved PNG must
// carry the --size given, and Escape must end the program with status 0.
TEST_F(Snapshot, WindowReloadsTheArchivesSavesTheFrameAndEndsOnEscape)
{
    ASSERT_TRUE(server.Ok());
    const std::string out = dir.File("window.png");
    ChildProcess window(
        {TARNWOOD_INSTALL_DIR "/tarnwood-snapshot", "--window", "--size", "200x150", "--turn", "10", "--out", out},
        {{"DISPLAY", server.Display()}});
    ASSERT_TRUE(WaitForOutput(window, "showing the archives")) << window.Stderr();
    const std::string focus = "xdotool search --name 'look development' windowfocus --sync";
    ASSERT_EQ(RunShell(focus, server.Display()), 0);
    ASSERT_EQ(RunShell("xdotool key r", server.Display()), 0);
    EXPECT_TRUE(WaitForOutput(window, "reloaded the archives")) << window.Stdout() << window.Stderr();
    ASSERT_EQ(RunShell("xdotool key s", server.Display()), 0);
    EXPECT_TRUE(WaitForOutput(window, "saved " + out)) << window.Stdout() << window.Stderr();
    const std::string png = test::ReadFileBytes(out);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(BigEndian(png, 16), 200u);
    EXPECT_EQ(BigEndian(png, 20), 150u);
    ASSERT_EQ(RunShell("xdotool key Escape", server.Display()), 0);
    EXPECT_EQ(window.Wait(30000), 0) << window.Stderr();
}

}
}
