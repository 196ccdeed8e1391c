#include "support/ChildProcess.h"
#include "support/HostTestFiles.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::RunShell;
using test::TempDir;
using test::WaitUntil;
using test::XvfbServer;

// Under a full-screen SDL surface the pointer is held in relative mode, so
// only relative moves reach the program as motion events.

// The scene player on a private X server, with its settings file (if any)
// in a private machine-wide config folder.
class ScenePlayer : public ::testing::Test {
protected:
    explicit ScenePlayer(int screenWidth = 1024, int screenHeight = 768) : server(screenWidth, screenHeight) {}

    // The test's own sanitizer options followed by `extra`, which win.
    static std::string SanitizerOptions(const std::string& extra)
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return (asan != nullptr ? std::string(asan) + ":" : std::string()) + extra;
    }

    // `environment` is set on top of what every run gets.
    void Start(const std::string& settingsBytes = {}, std::vector<std::string> arguments = {},
               std::vector<std::pair<std::string, std::string>> environment = {})
    {
        ASSERT_TRUE(server.Ok());
        if (!settingsBytes.empty())
            test::WriteFileBytes(config.File("velquist_Tarnwood_cfg"), settingsBytes);
        arguments.insert(arguments.begin(), TARNWOOD_INSTALL_DIR "/Tarnwood");
        // In the sanitizer build the leak scan at exit would count against
        // the time to end; the player's own objects are leak-checked in-process.
        environment.insert(environment.begin(),
                           {{"DISPLAY", server.Display()},
                            {"XDG_CONFIG_DIRS", config.Path().string()},
                            {"ASAN_OPTIONS", SanitizerOptions("detect_leaks=0")}});
        player = std::make_unique<ChildProcess>(arguments, environment);
    }

    int Xdotool(const std::string& args) { return RunShell("xdotool " + args, server.Display()); }

    // Presses Escape; the player's exit code, or -1 when it has not ended
    // within a bound far above any real exit (bench/escape-latency.sh
    // measures how fast it really ends).
    int Escape()
    {
        Xdotool("key Escape");
        return player->Wait(20000);
    }

    // Polls until the player has mapped a window of its own that input can reach.
    bool WaitForWindow(int timeoutMs = 30000)
    {
        return WaitUntil([&] { return RunShell("xwininfo -root -children | grep -q Tarnwood", server.Display()) == 0; },
                         std::chrono::milliseconds(timeoutMs), 100ms, [&] { return player->Running(); });
    }

    // Sends pointer motion until the player ends; its exit code, or -1 when
    // it has not ended within the bound.
    int MoveUntilEnd(const std::vector<std::string>& moves)
    {
        int exitCode = -1;
        for (int attempt = 0; attempt < 60 && exitCode < 0; ++attempt) {
            Xdotool(moves[static_cast<std::size_t>(attempt) % moves.size()]);
            exitCode = player->Wait(250);
        }
        return exitCode;
    }

    // The screen as it is now; an empty picture when it cannot be read.
    test::Picture Screen()
    {
        const std::string shot = config.File("screen.ppm");
        test::Picture picture;
        if (RunShell("import -window root -depth 8 " + shot, server.Display()) == 0)
            test::ReadPpm(test::ReadFileBytes(shot), picture);
        return picture;
    }

    // Polls the screen until `test` holds for it.
    bool WaitForScreen(const std::function<bool(const test::Picture&)>& test, int timeoutMs = 30000)
    {
        return WaitUntil([&] { return test(Screen()); }, std::chrono::milliseconds(timeoutMs), 200ms,
                         [&] { return player->Running(); });
    }

    XvfbServer server;
    TempDir config;
    std::unique_ptr<ChildProcess> player;
};

std::string SettingsFile(std::uint8_t exitOnMouseMove, std::uint8_t displayMode)
{
    std::string bytes(28, '\0');
    bytes[0] = 1;
    bytes[12] = static_cast<char>(exitOnMouseMove);
    bytes[17] = static_cast<char>(displayMode);
    bytes[22] = 1;
    bytes[25] = 1;
    return bytes;
}

bool ShowsTheTree(const test::Picture& p)
{
    return p.Share(0.25, 0.1, 0.75, 0.6, test::Leafy) > 0.05;
}

TEST_F(ScenePlayer, IgnoresOtherInputAndEndsOnEscape)
{
    Start();
    ASSERT_TRUE(WaitForScreen(ShowsTheTree)) << player->Stderr();
    // The rule under test is about time itself: motion past the player's
    // third second ends the scene only with the setting on. Its clock
    // started before the first frame, so 3.2 s from here is past it.
    const auto firstFrame = std::chrono::steady_clock::now();
    Xdotool("key a key space key Return click 1");
    Xdotool("mousemove_relative 10 10");
    std::this_thread::sleep_until(firstFrame + std::chrono::milliseconds(3200));
    Xdotool("mousemove_relative 40 40");
    // Nothing to wait for when nothing should happen: a short window in
    // which the player must not end.
    ASSERT_EQ(player->Wait(500), -1) << "stopped by input other than Escape";
    EXPECT_EQ(Escape(), 0) << player->Stderr();
}

TEST_F(ScenePlayer, MouseMotionEndsOnlyAfterThreeSecondsWhenTheSettingIsOn)
{
    Start(SettingsFile(1, 0));
    // Early motion: as soon as the player's window can receive it.
    ASSERT_TRUE(WaitForWindow()) << player->Stderr();
    Xdotool("mousemove_relative 20 20");
    Xdotool("mousemove_relative 30 30");
    ASSERT_EQ(player->Wait(300), -1) << "early motion ended the scene";
    // The player's three seconds count from its own start, which a loaded
    // machine can delay; keep moving until it ends, within a bound.
    EXPECT_EQ(MoveUntilEnd({"mousemove_relative 40 40"}), 0) << player->Stderr();
}

// A screen wider than 4:3 and larger than twice the mode, with no window
// manager: the mode's picture fills the screen's height between black bars,
// whole, and every way of ending still ends it (the player once stayed black
// and deaf there, its pointer warping without end).
class ScenePlayerOnAWideScreen : public ScenePlayer {
protected:
    ScenePlayerOnAWideScreen() : ScenePlayer(1920, 1080) {}
};

TEST_F(ScenePlayerOnAWideScreen, DisplayModeOneFillsTheScreenAndEveryEndingEndsIt)
{
    enum class Ending { Escape, Term, Motion };
    const struct {
        const char* name;
        Ending ending;
    } cases[] = {{"Escape", Ending::Escape}, {"SIGTERM", Ending::Term}, {"mouse motion", Ending::Motion}};
    // 640 x 480 scaled to 1440 x 1080, centred: bars 240 pixels wide.
    const double left = 240.0 / 1920;
    const double right = 1680.0 / 1920;
    auto x = [&](double f) { return left + f * (right - left); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(SettingsFile(c.ending == Ending::Motion ? 1 : 0, 1), {"--set", "showCalendar=on"});
        EXPECT_TRUE(WaitForScreen(
            [&](const test::Picture& p) {
                return p.Share(x(0.75), 0.85, x(0.92), 1.0, test::White) > 0.02
                    && p.Share(x(0.78), 0.02, x(0.99), 0.33, test::White) > 0.005
                    && p.Share(x(0.25), 0.1, x(0.75), 0.6, test::Leafy) > 0.05;
            },
            60000))
            << player->Stderr();
        const test::Picture screen = Screen();
        EXPECT_LT(screen.Share(0.0, 0.0, left * 0.95, 1.0, test::NotBlack), 0.001);
        EXPECT_LT(screen.Share(right * 1.01, 0.0, 1.0, 1.0, test::NotBlack), 0.001);
        switch (c.ending) {
        case Ending::Escape:
            EXPECT_EQ(Escape(), 0) << player->Stderr();
            break;
        case Ending::Term:
            kill(player->Pid(), SIGTERM);
            EXPECT_EQ(player->Wait(20000), 0) << player->Stderr();
            break;
        case Ending::Motion:
            EXPECT_EQ(MoveUntilEnd({"mousemove 500 400", "mousemove 200 100", "mousemove_relative 40 40"}), 0)
                << player->Stderr();
            break;
        }
        if (player->Running())
            kill(player->Pid(), SIGKILL);
    }
}

// A long pause between frames on the program's own surface is no reason to
// keep a person waiting: Escape ends it at once (the bound, below the
// pause, leaves room for the ending's frames on a loaded machine).
TEST_F(ScenePlayer, EscapeEndsALongPause)
{
    Start({}, {"--delay", "10000000"});
    ASSERT_TRUE(WaitForScreen(ShowsTheTree)) << player->Stderr();
    Xdotool("key Escape");
    EXPECT_EQ(player->Wait(8000), 0) << "Escape waited for the pause\n" << player->Stderr();
    if (player->Running())
        kill(player->Pid(), SIGKILL);
}

// A session bus that takes the connection and never answers (a frozen
// daemon, a stale proxy) holds nothing back: the scene shows, and a stop
// signal ends it with the exit code of a clean stop, from the player itself
// and through /s.
TEST_F(ScenePlayer, ABusThatNeverAnswersHoldsNothingBack)
{
    TempDir bus;
    const std::string socketPath = bus.File("bus");
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Connections wait in the backlog and are never accepted or answered.
    ASSERT_EQ(listen(listener, 16), 0);
    for (const char* hostSwitch : {"", "/s"}) {
        SCOPED_TRACE(*hostSwitch != '\0' ? hostSwitch : "the player");
        Start({}, *hostSwitch != '\0' ? std::vector<std::string>{hostSwitch} : std::vector<std::string>{},
              {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socketPath},
               {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socketPath},
               {"XDG_RUNTIME_DIR", bus.Path().string()}});
        EXPECT_TRUE(WaitForScreen(ShowsTheTree, 60000)) << "the bus held the scene back\n" << player->Stderr();
        kill(player->Pid(), SIGTERM);
        EXPECT_EQ(player->Wait(20000), 0) << player->Stderr();
        if (player->Running())
            kill(player->Pid(), SIGKILL);
        player->Wait(10000);
    }
    close(listener);
}

// Frames that take many seconds (Mesa's slowest renderer on a huge screen)
// keep no host waiting: a stop signal at any moment ends the run within
// about a second with the exit code of a clean stop, in a host's window and
// through /s. The bound leaves room for a loaded machine, where the
// process's own threads wait for a core to end (the figure itself is
// bench/escape-latency.sh's); an orderly end after the frame in progress
// took 22 s here.
class ScenePlayerOnAHugeScreen : public ScenePlayer {
protected:
    ScenePlayerOnAHugeScreen() : ScenePlayer(8192, 4096) {}
};

TEST_F(ScenePlayerOnAHugeScreen, StopSignalEndsFramesOfManySecondsAtOnce)
{
    for (const char* hostSwitch : {"--root", "/s"}) {
        SCOPED_TRACE(hostSwitch);
        Start({}, {hostSwitch}, {{"GALLIUM_DRIVER", "softpipe"}, {"XSCREENSAVER_WINDOW", "\x01unset"}});
        // Past the start, into the display's opening or the frames.
        std::this_thread::sleep_for(3s);
        ASSERT_TRUE(player->Running()) << player->Stderr();
        kill(player->Pid(), SIGTERM);
        EXPECT_EQ(player->Wait(15000), 0) << player->Stderr();
        if (player->Running())
            kill(player->Pid(), SIGKILL);
        player->Wait(10000);
    }
}

// Hosts stop a screensaver with SIGTERM, a terminal with SIGINT or SIGHUP;
// each ends the scene the way Escape does.
TEST_F(ScenePlayer, StopSignalsEndTheSceneWithExitCodeZero)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        Start();
        ASSERT_TRUE(WaitForScreen(ShowsTheTree)) << player->Stderr();
        kill(player->Pid(), signal);
        EXPECT_EQ(player->Wait(10000), 0) << player->Stderr();
    }
}

// Where the session bus is to be launched on demand ("autolaunch:"),
// starting SDL video would fork a D-Bus launcher; the player keeps SDL off
// the buses, so nothing forks there now, but a helper that some SDL forks
// while another thread holds a lock (the allocator's, say) can hang before
// it execs, and the player with it, waiting on the child: no picture, and
// deaf to SIGTERM. So the player's own threads start later, and any fork
// must find one thread.
TEST_F(ScenePlayer, ForksOnlyWhileItRunsOneThread)
{
    const std::string forks = config.File("forks");
    const std::string marker = "TARNWOOD_TEST_RUN=fork-probe-" + std::to_string(getpid());
    Start({}, {},
          {{"LD_PRELOAD", TARNWOOD_TEST_TOOLS_DIR "/tarnwood-fork-probe.so"},
           {"TARNWOOD_FORK_PROBE", forks},
           {"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"},
           {"XDG_RUNTIME_DIR", "\x01unset"},
           {"TARNWOOD_TEST_RUN", marker.substr(marker.find('=') + 1)},
           // The sanitizer runtime must otherwise come before every preloaded library.
           {"ASAN_OPTIONS", SanitizerOptions("detect_leaks=0:verify_asan_link_order=0")}});
    ASSERT_TRUE(WaitForScreen(ShowsTheTree)) << player->Stderr();
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(10000), 0) << player->Stderr();
    // The launched bus would stay on the display after the player.
    for (const char* program : {"dbus-launch", "dbus-daemon"})
        for (int pid : test::ProcessesWithEnvironment(program, marker))
            kill(pid, SIGKILL);

    const std::string lines = test::ReadFileBytes(forks);
    if (lines.empty())
        GTEST_SKIP() << "nothing forked: this SDL or D-Bus starts no launcher";
    std::istringstream in(lines);
    for (std::string threads; std::getline(in, threads);)
        EXPECT_EQ(threads, "1") << "threads at each fork:\n" << lines;
}

// Tablets, remote desktops, virtual machines and XTest move the pointer to
// absolute places; that ends the scene too once three seconds have passed.
TEST_F(ScenePlayer, AbsolutePointerMotionEndsTheSceneWithTheSetting)
{
    Start(SettingsFile(1, 0));
    ASSERT_TRUE(WaitForWindow()) << player->Stderr();
    Xdotool("mousemove 100 100");
    Xdotool("mousemove 300 300");
    ASSERT_EQ(player->Wait(300), -1) << "early motion ended the scene";
    EXPECT_EQ(MoveUntilEnd({"mousemove 500 400", "mousemove 200 100"}), 0) << player->Stderr();
}

// With no window manager, a mode smaller than the desktop still covers the
// screen, as a manager would have it: the whole scene shows, scaled up, with
// the clock and the calendar in the screen's corners.
TEST_F(ScenePlayer, SmallerModeCoversTheScreenWithClockAndCalendarWholeInTheirCorners)
{
    Start(SettingsFile(0, 2), {"--set", "showCalendar=on"});
    EXPECT_TRUE(WaitForScreen([&](const test::Picture& p) {
        return p.Share(0.75, 0.85, 0.92, 1.0, test::White) > 0.02 && p.Share(0.8, 0.0, 0.97, 0.3, test::White) > 0.02
            && p.Share(0.25, 0.1, 0.75, 0.6, test::Leafy) > 0.05;
    })) << player->Stderr();
    const std::string tree = config.File("tree.txt");
    RunShell("xwininfo -root -tree > " + tree, server.Display());
    EXPECT_NE(test::ReadFileBytes(tree).find("1024x768+0+0"), std::string::npos) << test::ReadFileBytes(tree);
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(10000), 0);
}

// Only a host passes --root; without it, an XSCREENSAVER_WINDOW inherited
// from some parent must not keep the scene from running.
TEST_F(ScenePlayer, LeftoverHostWindowVariableIsIgnoredWithOneWarningUnlessAHostAsksForIt)
{
    Start({}, {}, {{"XSCREENSAVER_WINDOW", "garbage"}});
    EXPECT_TRUE(WaitForScreen(ShowsTheTree)) << player->Stderr();
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(10000), 0);
    EXPECT_EQ(player->Stderr(), "Tarnwood: XSCREENSAVER_WINDOW holds 'garbage', which is not a window id; ignored.\n");

    Start({}, {"--root"}, {{"XSCREENSAVER_WINDOW", "garbage"}});
    EXPECT_EQ(player->Wait(20000), 2);
    EXPECT_EQ(player->Stderr(), "Tarnwood: XSCREENSAVER_WINDOW holds 'garbage', which is not a window id.\n");
}

TEST_F(ScenePlayer, SetAndFpsOverrideTheFileForOneRunAndWriteNothing)
{
    // The file shows the clock and no calendar.
    const std::string file = SettingsFile(0, 0);
    Start(file, {"--set", "showClock=off", "--set", "showCalendar=on", "--fps"});
    EXPECT_TRUE(WaitForScreen([](const test::Picture& p) {
        return p.Share(0.8, 0.0, 0.97, 0.3, test::White) > 0.02 && p.Share(0.0, 0.0, 0.25, 0.1, test::White) > 0.001
            && p.Share(0.6, 0.85, 1.0, 1.0, test::White) < 0.001;
    })) << player->Stderr();
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(10000), 0);
    EXPECT_EQ(test::ReadFileBytes(config.File("velquist_Tarnwood_cfg")), file);
}

TEST(SceneCommandLine, HelpVersionAndBadOptionsEndAtOnceWithTheirCodes)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "--window-id ID", ""},
        {{"--fps", "--help"}, 0, "Usage: Tarnwood", ""},
        {{"--version"}, 0, "Tarnwood ", ""},
        {{"--bogus"}, 2, "", "Tarnwood: unknown option '--bogus' (see --help).\n"},
        {{"/x", "--delay", "soon"}, 2, "", "Tarnwood: 'soon' is not a delay"},
        {{"--set", "clock=on"}, 2, "", "Tarnwood: there is no setting called 'clock'"},
    };
    for (Case& c : cases) {
        c.arguments.insert(c.arguments.begin(), TARNWOOD_INSTALL_DIR "/Tarnwood");
        // No display: none of these may get as far as opening one.
        ChildProcess run(c.arguments, {{"DISPLAY", "\x01unset"}});
        EXPECT_EQ(run.Wait(20000), c.exitCode) << c.arguments[1];
        const std::string out = run.Stdout();
        const std::string err = run.Stderr();
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        if (c.exitCode == 2)
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// SDL would fall back to an invisible off-screen driver; the player refuses,
// before any library it loads can print lines of its own (the Wayland
// client's about XDG_RUNTIME_DIR among them).
TEST(SceneCommandLine, NoDisplayEndsWithTheVideoMessageAloneAndExitCodeOne)
{
    for (const char* hostWindow : {"\x01unset", "0x400001"}) {
        ChildProcess run({TARNWOOD_INSTALL_DIR "/Tarnwood"},
                         {{"DISPLAY", "\x01unset"},
                          {"WAYLAND_DISPLAY", "\x01unset"},
                          {"XDG_RUNTIME_DIR", "\x01unset"},
                          {"SDL_VIDEODRIVER", "\x01unset"},
                          {"XSCREENSAVER_WINDOW", hostWindow}});
        EXPECT_EQ(run.Wait(20000), 1) << hostWindow;
        const std::string err = run.Stderr();
        EXPECT_EQ(err.rfind("Video initialization failed: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}
}
