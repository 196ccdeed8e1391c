/*
 * Runs Tarnwood in preview mode (/p and a decimal window id) against panes on a private X server,
 * then checks what it draws and how it ends. The fixture shares one Xvfb server across the suite
 * and opens its own Xlib connection for each test. It also writes a config under XDG_CONFIG_DIRS
 * whose Path leads to a temporary install directory holding a 152 x 112 preview picture. Tests
 * make a pane, start the preview and poll the pane's pixels. They end the preview by destroying
 * the pane, sending a signal or removing the server, and always expect exit code 0.
 */
#include "support/ChildProcess.h"
#include "support/HostTestFiles.h"
#include "support/PictureBmp.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "support/WindowPixels.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Xlib defines macros such as None and Bool that clash with names in GoogleTest.
#include <X11/Xlib.h>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::TempDir;
using test::WaitUntil;
using test::WriteFileBytes;

const std::string kTarnwood = std::string(TARNWOOD_INSTALL_DIR) + "/Tarnwood";

// A private X server, a connection to it, and an install directory with a
// preview picture of 152 x 112 pixels, as Tarnwood finds it.
class PreviewWindow : public ::testing::Test {
protected:
    // One server serves every test of the suite; SetUp asserts it is up before each test opens its
    // own connection.
    static void SetUpTestSuite() { server = std::make_unique<test::XvfbServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(server->Ok());
        display = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(display, nullptr);
        std::filesystem::create_directories(config.Path() / "Velquist");
        // Path ends with a slash and names the install directory, where preview.ppk is written
        // next.
        WriteFileBytes((config.Path() / "Velquist" / "Tarnwood.conf").string(),
                       "[Settings]\nPath=" + install.Path().string() + "/\n");
        test::WritePictureBmp(install.File("preview.ppk"), 152, 112);
    }

    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp failed, so display may still be null.
        if (display)
            XCloseDisplay(display);
    }

    // A white top-level window standing in for the host's preview pane.
    Window MakePane(int width, int height)
    {
        const int screen = DefaultScreen(display);
        // The white background matters: a pane the preview never paints reads back white, so an
        // all-black result can only come from the preview.
        Window pane = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                          static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                          WhitePixel(display, screen));
        XMapWindow(display, pane);
        // XSync makes the window exist on the server before its id goes to the preview, which uses
        // a connection of its own.
        XSync(display, False);
        return pane;
    }

    ChildProcess RunPreview(unsigned long window, const std::string& displayName = {})
    {
        return ChildProcess({kTarnwood, "/p", std::to_string(window)},
                            {{"DISPLAY", displayName.empty() ? server->Display() : displayName},
                             {"XDG_CONFIG_DIRS", config.Path().string()}});
    }

    // The pane's pixels as 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> ReadBack(Window pane, int width, int height)
    {
        return test::ReadWindowPixels(display, pane, width, height);
    }

    // Reads the pane back until it shows `expected` or 10 s have passed.
    bool PaneShows(Window pane, int width, int height, const std::function<std::uint32_t(int, int)>& expected)
    {
        // Whole frames are compared, so one wrong pixel keeps the poll going every 20 ms until 10
        // s have passed. The expected frame is built row by row to match ReadBack's order.
        std::vector<std::uint32_t> want;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                want.push_back(expected(x, y));
        return WaitUntil([&] { return ReadBack(pane, width, height) == want; }, 10s, 20ms);
    }

    static std::unique_ptr<test::XvfbServer> server;
    ::Display* display = nullptr;
    TempDir config;
    TempDir install;
};

std::unique_ptr<test::XvfbServer> PreviewWindow::server;

TEST_F(PreviewWindow, PaneOf152PixelsShowsPictureExactlyAndEndsWhenPaneIsDestroyed)
{
    const Window pane = MakePane(152, 112);
    ChildProcess preview = RunPreview(pane);

    EXPECT_TRUE(PaneShows(pane, 152, 112, test::PictureColour));
    EXPECT_TRUE(preview.Running());

    // XSync sends the destroy request before the wait for the preview's exit starts.
    XDestroyWindow(display, pane);
    XSync(display, False);
    EXPECT_EQ(preview.Wait(10000), 0);
}

// A host may stop the preview with a signal instead of destroying its pane.
TEST_F(PreviewWindow, StopSignalsEndThePreviewWithZero)
{
    // Each signal gets a fresh pane and preview, and the pane is destroyed only after the preview
    // has ended.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const Window pane = MakePane(152, 112);
        ChildProcess preview = RunPreview(pane);
        ASSERT_TRUE(PaneShows(pane, 152, 112, test::PictureColour)) << signal;
        kill(preview.Pid(), signal);
        EXPECT_EQ(preview.Wait(10000), 0) << signal;
        XDestroyWindow(display, pane);
        XSync(display, False);
    }
}

TEST_F(PreviewWindow, PaneOfOtherWidthIsBlack)
{
    const Window pane = MakePane(200, 112);
    ChildProcess preview = RunPreview(pane);

    // At a width of 200 instead of 152 the expected frame is all zeros.
    EXPECT_TRUE(PaneShows(pane, 200, 112, [](int, int) { return 0u; }));
    XDestroyWindow(display, pane);
    XSync(display, False);
    EXPECT_EQ(preview.Wait(10000), 0);
}

// A picture that was covered and uncovered is painted again.
TEST_F(PreviewWindow, PaintsAgainAfterExposure)
{
    const Window pane = MakePane(152, 112);
    ChildProcess preview = RunPreview(pane);
    ASSERT_TRUE(PaneShows(pane, 152, 112, test::PictureColour));

    // A second pane of the same size at the same origin is mapped over the first and then
    // destroyed, uncovering it.
    const Window cover = MakePane(152, 112);
    XDestroyWindow(display, cover);
    XSync(display, False);
    EXPECT_TRUE(PaneShows(pane, 152, 112, test::PictureColour));
    XDestroyWindow(display, pane);
    XSync(display, False);
    EXPECT_EQ(preview.Wait(10000), 0);
}

TEST_F(PreviewWindow, WithoutPaneOrDisplayEndsAtOnceWithNothingDrawn)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned before = 0;
    unsigned after = 0;
    // The root's child count before and after the runs shows whether any run left a window behind.
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &before);
    XFree(children);

    // A fresh window's id, freed again, names no window.
    const Window gone = MakePane(10, 10);
    XDestroyWindow(display, gone);
    XSync(display, False);
    for (unsigned long id : {static_cast<unsigned long>(gone), 0UL}) {
        ChildProcess preview = RunPreview(id);
        EXPECT_EQ(preview.Wait(10000), 0) << id;
    }

    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &after);
    XFree(children);
    EXPECT_EQ(after, before);

    ChildProcess noDisplay({kTarnwood, "/p", "1234"},
                           {{"DISPLAY", "\x01unset"}, {"XDG_CONFIG_DIRS", config.Path().string()}});
    EXPECT_EQ(noDisplay.Wait(10000), 0);
}

TEST_F(PreviewWindow, EndsWithZeroWhenTheXServerGoesAway)
{
    // This test has a server of its own because it removes that server.
    auto ownServer = std::make_unique<test::XvfbServer>();
    ASSERT_TRUE(ownServer->Ok());
    ::Display* own = XOpenDisplay(ownServer->Display().c_str());
    ASSERT_NE(own, nullptr);
    const Window pane = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 152, 112, 0, 0, 0);
    XMapWindow(own, pane);
    XSync(own, False);
    ChildProcess preview = RunPreview(pane, ownServer->Display());
    // The preview's window appearing in the pane shows that it is running.
    unsigned count = 0;
    // count keeps the value of the last poll, so it must be exactly 1, the preview's window inside
    // the pane.
    WaitUntil(
        [&] {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            XQueryTree(own, pane, &root, &parent, &children, &count);
            XFree(children);
            return count != 0;
        },
        5s, 10ms);
    ASSERT_EQ(count, 1u);

    // Our own connection breaks too; Xlib must not see that.
    XSetIOErrorHandler([](::Display*) -> int { return 0; });
    // Dropping the server object stops the server while the preview is still running.
    ownServer.reset();
    EXPECT_EQ(preview.Wait(10000), 0);
}

}
}
