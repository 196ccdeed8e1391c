#include "support/ChildProcess.h"
#include "support/CuttingXProxy.h"
#include "support/Picture.h"
#include "support/StandInWindow.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::CuttingXProxy;
using test::Leafy;
using test::NotBlack;
using test::Picture;
using test::StandInWindow;
using test::TempDir;
using test::WaitUntil;
using test::White;
using test::XvfbServer;

using Clock = std::chrono::steady_clock;

// The whole scene at the window's size: the crown's green in the upper
// middle, lettering in the bottom-right (clock) and top-right (calendar)
// corners, none in the left corners, and sky or ground up to every edge.
bool ShowsTheScene(const Picture& p, int width, int height)
{
    return p.width == width && p.height == height && p.Share(0.25, 0.1, 0.75, 0.6, Leafy) > 0.05
        && p.Share(0.75, 0.85, 0.92, 1.0, White) > 0.02 && p.Share(0.85, 0.0, 1.0, 0.3, White) > 0.02
        && p.Share(0.0, 0.85, 0.3, 1.0, White) < 0.001 && p.Share(0.0, 0.0, 0.25, 0.3, White) < 0.001
        && p.Share(0.0, 0.3, 0.02, 0.7, NotBlack) > 0.95 && p.Share(0.98, 0.3, 1.0, 0.7, NotBlack) > 0.95;
}

// The scene player drawing into a stand-in host window on a private X server.
class HostWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ok());
        window = std::make_unique<StandInWindow>(server.Display());
        ASSERT_TRUE(window->Ok());
    }

    void Start(std::vector<std::string> arguments, std::vector<std::pair<std::string, std::string>> environment = {})
    {
        arguments.insert(arguments.begin(), TARNWOOD_INSTALL_DIR "/Tarnwood");
        // The leak scan at exit would count against the time to end; the
        // player's own objects are leak-checked in-process.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(
            {"ASAN_OPTIONS", (asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"});
        environment.push_back({"DISPLAY", server.Display()});
        environment.push_back({"XDG_CONFIG_DIRS", config.Path().string()});
        player = std::make_unique<ChildProcess>(arguments, environment);
    }

    // Polls the window's pixels until `test` holds; the last picture read.
    bool WaitForPicture(const std::function<bool(const Picture&)>& test, Picture& last, int timeoutMs = 30000)
    {
        return WaitUntil(
            [&] {
                last = window->Capture();
                return test(last);
            },
            std::chrono::milliseconds(timeoutMs), 100ms, [&] { return player->Running(); });
    }

    bool WaitForScene(int width, int height)
    {
        Picture last;
        return WaitForPicture([=](const Picture& p) { return ShowsTheScene(p, width, height); }, last);
    }

    XvfbServer server;
    TempDir config;
    std::unique_ptr<StandInWindow> window;
    std::unique_ptr<ChildProcess> player;
};

// The ways a host names its window: xscreensaver's daemon and xsecurelock
// (environment, decimal or hex, with --root), its settings dialog
// (--root --window-id), and a user (-window-id).
TEST_F(HostWindow, EachWayOfNamingTheWindowDrawsTheSceneIntoIt)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool hexInEnvironment;
        bool decimalInEnvironment;
    };
    const Case cases[] = {
        {"XSCREENSAVER_WINDOW in hex with --root", {"--root"}, true, false},
        {"XSCREENSAVER_WINDOW in decimal, no option", {}, false, true},
        {"--window-id in hex", {"--window-id", "HEX"}, false, false},
        {"-window-id in decimal after -root", {"-root", "-window-id", "DECIMAL"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> environment{{"XSCREENSAVER_WINDOW", "\x01unset"}};
        if (c.hexInEnvironment)
            environment = {{"XSCREENSAVER_WINDOW", window->HexId()}};
        if (c.decimalInEnvironment)
            environment = {{"XSCREENSAVER_WINDOW", window->DecimalId()}};
        std::vector<std::string> arguments = c.arguments;
        for (std::string& word : arguments)
            word = word == "HEX" ? window->HexId() : word == "DECIMAL" ? window->DecimalId() : word;
        Start(arguments, environment);
        EXPECT_TRUE(WaitForScene(400, 300)) << player->Stderr();
        EXPECT_EQ(window->MappedTopLevelWindows(), 1) << "the player opened a window of its own";
        kill(player->Pid(), SIGTERM);
        EXPECT_EQ(player->Wait(10000), 0) << player->Stderr();
        // A black window again, so the next case has to draw anew.
        window = std::make_unique<StandInWindow>(server.Display());
        ASSERT_TRUE(window->Ok());
    }
}

TEST_F(HostWindow, FollowsAResizeWithThePictureAndTheCornerOverlays)
{
    Start({"--window-id", window->HexId()});
    ASSERT_TRUE(WaitForScene(400, 300)) << player->Stderr();
    ASSERT_TRUE(window->Resize(640, 400));
    EXPECT_TRUE(WaitForScene(640, 400)) << player->Stderr();
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(10000), 0);
}

// How fast SIGTERM ends the player is measured by bench/host-cpu.sh; a
// timed bound here would fail on a loaded machine, so this only asks for
// an end well before a host would give up and kill it.
TEST_F(HostWindow, KeysAndPointerAreLeftToTheHostAndSigtermEndsThePlayer)
{
    Start({"--window-id", window->HexId(), "--set", "exitOnMouseMove=on"});
    ASSERT_TRUE(WaitForScene(400, 300)) << player->Stderr();
    // The rule under test is about time itself: past the player's third
    // second, motion would end a full-screen scene with this setting. Its
    // clock started before the scene showed, so 3.2 s from here is past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    test::RunShell("xdotool mousemove 100 100 mousemove 200 150 key Escape", server.Display());
    // Nothing to wait for when nothing should happen: a short window in
    // which the player must not end.
    ASSERT_EQ(player->Wait(500), -1) << "input in the host's window ended the scene";

    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(5000), 0) << player->Stderr();
}

TEST_F(HostWindow, DrawsAgainWhenShownAfterBeingHiddenAndEndsWithZeroWhenTheWindowIsDestroyed)
{
    Start({"--window-id", window->HexId()});
    ASSERT_TRUE(WaitForScene(400, 300)) << player->Stderr();
    ASSERT_TRUE(window->Unmap());
    ASSERT_TRUE(window->Cover());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(window->Map());
    ASSERT_TRUE(window->Uncover());
    // The stand-in's background is black; only the player can paint it again.
    EXPECT_TRUE(WaitForScene(400, 300)) << player->Stderr();

    ASSERT_TRUE(window->Destroy());
    EXPECT_EQ(player->Wait(10000), 0) << player->Stderr();
}

// The player's start, given host window `window` (0: its own full-screen
// surface) the way `how` names it ("--window-id", "XSCREENSAVER_WINDOW",
// "--root"), on display `display`.
std::unique_ptr<ChildProcess> StartPlayer(const std::string& display, const std::string& config, const std::string& how,
                                          const std::string& window)
{
    std::vector<std::string> arguments = {TARNWOOD_INSTALL_DIR "/Tarnwood"};
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::pair<std::string, std::string>> environment = {
        {"DISPLAY", display},
        {"XDG_CONFIG_DIRS", config},
        {"ASAN_OPTIONS", (asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"}};
    if (how == "--window-id") {
        arguments.insert(arguments.end(), {"--window-id", window});
    } else if (how == "XSCREENSAVER_WINDOW") {
        arguments.push_back("--root");
        environment.push_back({"XSCREENSAVER_WINDOW", window});
    } else if (!how.empty()) {
        arguments.push_back(how);
    }
    return std::make_unique<ChildProcess>(arguments, environment);
}

// How a player that lost its window or its display ended: "" when with 0, or
// with 1 and one line on stderr; otherwise what was wrong.
std::string UncleanEnd(ChildProcess& player)
{
    const int code = player.Wait(60000);
    const std::string err = player.Stderr();
    if (code == 0 || (code == 1 && !err.empty() && std::count(err.begin(), err.end(), '\n') == 1 && err.back() == '\n'))
        return "";
    if (code < 0)
        return "still running; stderr: " + err;
    return (code > 128 ? "ended by signal " + std::to_string(code - 128) : "exit code " + std::to_string(code))
        + "; stderr: " + err;
}

// One start of the player whose host window or X server is taken away
// `delayMs` after the start.
struct VanishingRun {
    std::unique_ptr<XvfbServer> ownServer;
    std::unique_ptr<CuttingXProxy> proxy;
    std::unique_ptr<StandInWindow> window;
    std::unique_ptr<ChildProcess> player;
    std::string how;
    int delayMs = 0;
};

// Starts the player `moments` times, `atOnce` at a time, each run set up by
// `prepare` (given its moment, 0 to moments - 1) on `sharedDisplay` or its
// own server, and `takeAway` at its moment; every run must end cleanly.
// Each batch takes moments spread over the whole range.
void CheckVanishingStarts(int moments, int atOnce, const std::string& sharedDisplay,
                          const std::function<void(VanishingRun&, int)>& prepare,
                          const std::function<void(VanishingRun&)>& takeAway, const char* takenAway)
{
    TempDir config;
    for (int first = 0; first < moments; first += atOnce) {
        std::vector<VanishingRun> runs(static_cast<std::size_t>(atOnce));
        for (int i = 0; i < atOnce; ++i)
            prepare(runs[static_cast<std::size_t>(i)], i * (moments / atOnce) + first / atOnce);
        const auto start = Clock::now();
        for (VanishingRun& run : runs) {
            const std::string window = !run.window ? ""
                : run.how == "--window-id"         ? run.window->HexId()
                                                   : run.window->DecimalId();
            const std::string display = run.ownServer ? run.ownServer->Display()
                : run.proxy                           ? run.proxy->Display()
                                                      : sharedDisplay;
            run.player = StartPlayer(display, config.Path().string(), run.how, window);
        }
        for (VanishingRun& run : runs) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(run.delayMs));
            takeAway(run);
        }
        for (VanishingRun& run : runs)
            EXPECT_EQ(UncleanEnd(*run.player), "")
                << (run.how.empty() ? "full screen" : run.how) << ", " << takenAway << " "
                << (run.proxy ? run.proxy->CutAfter() : run.delayMs) << (run.proxy ? "" : " ms in");
    }
}

// Hosts destroy their window whenever the user moves the mouse, also while
// the player is still opening its GL surface in it: at every moment the
// player ends with 0 (the window is gone) or 1 and one line, never a crash.
TEST(HostWindowVanishing, WindowDestroyedAtAnyMomentOfTheStartEndsThePlayerCleanly)
{
    XvfbServer server;
    ASSERT_TRUE(server.Ok());
    constexpr int kMoments = 30;
    CheckVanishingStarts(
        kMoments, 6, server.Display(),
        [&](VanishingRun& run, int moment) {
            run.window = std::make_unique<StandInWindow>(server.Display());
            ASSERT_TRUE(run.window->Ok());
            run.how = moment % 2 == 0 ? "--window-id" : "XSCREENSAVER_WINDOW";
            run.delayMs = 10 + moment * 290 / (kMoments - 1);
        },
        [](VanishingRun& run) { ASSERT_TRUE(run.window->Destroy()); }, "window destroyed");
}

// An X server that dies while the player starts, drawing full screen or into
// a host's window (here the root window), ends it with 0 or 1 and one line.
TEST(HostWindowVanishing, ServerKilledAtAnyMomentOfTheStartEndsThePlayerCleanly)
{
    constexpr int kMoments = 20;
    CheckVanishingStarts(
        kMoments, 5, "",
        [](VanishingRun& run, int moment) {
            run.ownServer = std::make_unique<XvfbServer>();
            ASSERT_TRUE(run.ownServer->Ok());
            run.how = moment % 2 == 0 ? "" : "--root";
            run.delayMs = moment * 300 / kMoments;
        },
        [](VanishingRun& run) { run.ownServer->Stop(); }, "server killed");
}

// The same, with the server gone right after each of its first messages to
// the player, whichever of the player's connections it is on (the first
// look at the desktop, the guard's, SDL's, GL's): exact moments that a
// killed server reaches only when the timing happens to allow.
TEST(HostWindowVanishing, ServerGoneAfterAnyOfItsFirstMessagesEndsThePlayerCleanly)
{
    XvfbServer server;
    ASSERT_TRUE(server.Ok());
    // A full-screen start to its first frame takes about 250 messages.
    const std::vector<int> cuts = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,
                                   20, 24, 28, 32, 40, 48, 64, 80, 96, 128, 160, 192, 256};
    const int moments = static_cast<int>(cuts.size()) * 2;
    CheckVanishingStarts(
        moments, 4, "",
        [&](VanishingRun& run, int moment) {
            run.proxy = std::make_unique<CuttingXProxy>(server.Display(), cuts[static_cast<std::size_t>(moment / 2)]);
            ASSERT_TRUE(run.proxy->Ok());
            run.how = moment % 2 == 0 ? "" : "--root";
        },
        [](VanishingRun& run) {
            // A player that stops talking short of its cut (a renderer whose
            // frames need no reply) loses its server a while later instead.
            if (!WaitUntil([&] { return run.proxy->HasCut(); }, 20s))
                run.proxy->CutNow();
        },
        "server gone after its message");
}

TEST_F(HostWindow, WindowThatDoesNotExistIsReportedWithExitCodeOne)
{
    const std::string missing = window->HexId();
    ASSERT_TRUE(window->Destroy());
    Start({"--window-id", missing});
    EXPECT_EQ(player->Wait(20000), 1);
    EXPECT_NE(player->Stderr().find("there is no X window " + missing), std::string::npos) << player->Stderr();
}

// An X server of two screens, as xscreensaver sees it with two monitors
// on separate screens: the player draws on screen 1 whether DISPLAY names
// it or only the window given to it lies there.
TEST(SecondScreen, PlayerDrawsOnTheScreenThatItsDisplayOrItsWindowIsOn)
{
    XvfbServer server(800, 600, false, "640x480");
    ASSERT_TRUE(server.Ok());
    const std::string screen1 = server.Display() + ".1";
    TempDir config;
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = (asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
    struct Case {
        const char* what;
        std::string display;
        std::vector<std::string> arguments;
        std::string environmentWindow;
    };
    const Case cases[] = {
        {"full screen with DISPLAY naming screen 1", screen1, {}, "\x01unset"},
        {"--window-id of a window on screen 1, DISPLAY naming screen 0", server.Display(), {"--window-id", "HEX"}, "\x01unset"},
        {"--root with the window in XSCREENSAVER_WINDOW, DISPLAY naming screen 1", screen1, {"--root"}, "DECIMAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A black window for each case, so that each has to draw anew.
        StandInWindow window(screen1);
        ASSERT_TRUE(window.Ok());
        auto named = [&](const std::string& word) {
            return word == "HEX" ? window.HexId() : word == "DECIMAL" ? window.DecimalId() : word;
        };
        std::vector<std::string> arguments{TARNWOOD_INSTALL_DIR "/Tarnwood"};
        for (const std::string& word : c.arguments)
            arguments.push_back(named(word));
        ChildProcess player(arguments,
                            {{"DISPLAY", c.display},
                             {"XSCREENSAVER_WINDOW", named(c.environmentWindow)},
                             {"XDG_CONFIG_DIRS", config.Path().string()},
                             {"ASAN_OPTIONS", sanitizer}});
        const bool fullScreen = c.arguments.empty();
        // Generous: under the sanitizers, beside other tests, the first
        // frame has taken more than half a minute.
        const bool scene = WaitUntil(
            [&] {
                return fullScreen ? ShowsTheScene(test::ScreenPicture(screen1), 640, 480)
                                  : ShowsTheScene(window.Capture(), 400, 300);
            },
            90s, 100ms, [&] { return player.Running(); });
        EXPECT_TRUE(scene) << player.Stderr();
        EXPECT_LT(test::ScreenPicture(server.Display()).Share(0.0, 0.0, 1.0, 1.0, NotBlack), 0.001)
            << "the player drew on screen 0";
        kill(player.Pid(), SIGTERM);
        EXPECT_EQ(player.Wait(10000), 0) << player.Stderr();
    }
}

}
}
