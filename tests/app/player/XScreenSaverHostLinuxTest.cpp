#include "support/ChildProcess.h"
#include "support/HostTestFiles.h"
#include "support/OtherUserCopy.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "support/WindowPixels.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::RunShell;
using test::TempDir;
using test::WaitUntil;

bool OnPath(const std::string& program)
{
    return RunShell("command -v " + program + " >/dev/null 2>&1") == 0;
}

// Hosts refuse to run savers for root (xscreensaver does), so as root
// everything a host runs runs as `nobody`, and its files belong to it. The
// player it runs is a copy that user can read wherever the build tree is.
bool AsRoot()
{
    return geteuid() == 0;
}
std::string AsUser()
{
    return AsRoot() ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
}
int GiveToUser(const std::string& path)
{
    return AsRoot() ? RunShell("chown -R nobody:nogroup " + path) : 0;
}

// The player and its archives, copied where the host's user can read them.
std::unique_ptr<test::OtherUserCopy> PlayerCopy()
{
    auto copy = std::make_unique<test::OtherUserCopy>(std::vector<std::string>{
        "Tarnwood", "main.pak", "debug.pak", "clock.pak", "calendar.pak", "utils.pak", "preview.ppk"});
    if (AsRoot()) {
        const std::string problem = copy->ProblemForNobody("Tarnwood");
        if (!problem.empty())
            throw std::runtime_error(problem);
    }
    return copy;
}

// The start of a host's command line: as the user above, in a clean
// environment with `variables`; sanitizer settings pass through (their
// suppression files from `copy`), without the leak scan, which would hold up
// the player's end.
std::vector<std::string> HostCommand(std::vector<std::string> variables, const test::OtherUserCopy& copy)
{
    std::vector<std::string> command;
    if (AsRoot())
        command = test::AsNobody();
    command.insert(command.end(), {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin"});
    std::string asan;
    for (const auto& [name, value] : copy.SanitizerOptions())
        if (name == "ASAN_OPTIONS")
            asan = value + ":";
        else
            variables.push_back(name + "=" + value);
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    variables.push_back("ASAN_OPTIONS=" + asan + "detect_leaks=0");
    variables.push_back("UBSAN_OPTIONS=" + std::string(ubsan != nullptr ? ubsan : ""));
    command.insert(command.end(), variables.begin(), variables.end());
    return command;
}

// Whether `pid` descends from `ancestor`.
bool DescendsFrom(int pid, int ancestor)
{
    for (int step = 0; step < 16 && pid > 1; ++step) {
        pid = test::ParentOf(pid);
        if (pid == ancestor)
            return true;
    }
    return false;
}

std::string ProgramOf(const std::string& pid)
{
    std::ifstream in("/proc/" + pid + "/cmdline");
    std::string argv0;
    std::getline(in, argv0, '\0');
    return argv0;
}

// Scene players (processes whose argv[0] is `program`) started, directly or
// not, by process `ancestor`.
std::vector<int> PlayersUnder(int ancestor, const std::string& program)
{
    std::vector<int> players;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (ProgramOf(name) == program && DescendsFrom(std::stoi(name), ancestor))
            players.push_back(std::stoi(name));
    }
    return players;
}

// Waits up to ten seconds for every one of `players` to have ended; by
// process id, so that a player that lost its parent still counts.
bool AllEnded(const std::vector<int>& players, const std::string& program)
{
    return WaitUntil(
        [&] {
            bool left = false;
            for (int pid : players)
                left = left || ProgramOf(std::to_string(pid)) == program;
            return !left;
        },
        10s, 100ms);
}

bool ShowsTheScene(const test::Picture& picture)
{
    return picture.Share(0.25, 0.1, 0.75, 0.6, test::Leafy) > 0.05
        && picture.Share(0.75, 0.85, 0.95, 1.0, test::White) > 0.02
        && picture.Share(0.8, 0.0, 1.0, 0.3, test::White) > 0.02;
}

// Polls the screen of `displayName` while `host` runs, for up to two
// minutes: under the sanitizers, with other tests beside it, a player's
// first frame can take most of one.
bool WaitForScene(const std::string& displayName, ChildProcess& host)
{
    return WaitUntil([&] { return ShowsTheScene(test::ScreenPicture(displayName)); }, 120s, 200ms,
                     [&] { return host.Running(); });
}

// Retries a host's control command for up to 30 s while the host starts.
bool RetryUntilAnswered(const std::function<int()>& command, ChildProcess& host)
{
    return WaitUntil([&] { return command() == 0; }, 30s, 200ms, [&] { return host.Running(); });
}

void EndHost(ChildProcess& host)
{
    if (host.Wait(10000) < 0)
        kill(host.Pid(), SIGTERM);
    host.Wait(10000);
}

// Debian's xscreensaver on a private X server of two screens, with Tarnwood
// as its only program. It starts one player per screen, each in its own
// window there.
TEST(XScreenSaverHost, DrawsTheSceneInTheSaversWindowOnEveryScreenAndEndsWhenDeactivated)
{
    if (!OnPath("xscreensaver") || !OnPath("xscreensaver-command"))
        GTEST_SKIP() << "xscreensaver is not installed (scripts/deps.sh installs it)";
    test::XvfbServer server(800, 600, true, "640x480");
    ASSERT_TRUE(server.Ok());
    TempDir home;
    const auto player = PlayerCopy();
    const std::string tarnwood = player->File("Tarnwood");

    test::WriteFileBytes(home.File(".xscreensaver"),
                         "timeout: 0:30:00\nlock: False\nmode: one\nselected: 0\nsplash: False\nfade: False\n"
                         "unfade: False\nprograms: \"Tarnwood\" "
                             + tarnwood + " --root \\n\n");
    ASSERT_EQ(GiveToUser(home.Path().string()), 0);

    std::vector<std::string> command = HostCommand(
        {"HOME=" + home.Path().string(), "DISPLAY=" + server.Display(), "XDG_CONFIG_DIRS=" + home.Path().string()},
        *player);
    command.insert(command.end(), {"xscreensaver", "-no-splash"});
    ChildProcess saver(command);

    auto saverCommand = [&](const std::string& what) {
        return RunShell(AsUser() + "env HOME=" + home.Path().string() + " xscreensaver-command " + what + " >/dev/null 2>&1",
                        server.Display());
    };
    ASSERT_TRUE(RetryUntilAnswered([&] { return saverCommand("-activate"); }, saver)) << saver.Stderr();

    // The saver's windows cover the screens; the scene must appear in each
    // (a player that fails leaves the saver's "crashed" notice instead).
    EXPECT_TRUE(WaitForScene(server.Display() + ".0", saver)) << "screen 0\n" << saver.Stderr();
    EXPECT_TRUE(WaitForScene(server.Display() + ".1", saver)) << "screen 1\n" << saver.Stderr();
    EXPECT_EQ(saver.Stderr().find("crashed"), std::string::npos) << saver.Stderr();
    const std::vector<int> players = PlayersUnder(saver.Pid(), tarnwood);
    EXPECT_EQ(players.size(), 2u) << "not one scene player per screen under the saver";

    ASSERT_EQ(saverCommand("-deactivate"), 0);
    EXPECT_TRUE(AllEnded(players, tarnwood)) << "a scene player was left running after the saver was deactivated";

    saverCommand("-exit");
    EndHost(saver);
}

// MATE's and Xfce's screensavers run the programs of their desktop entries
// only from their own known folders, /usr/libexec/xscreensaver among them, so
// the entry names a link to the player made there for the test, which goes
// with the object. Links of runs that were killed before they could clean up
// go first.
class HackLink {
public:
    static constexpr const char* kFolder = "/usr/libexec/xscreensaver";

    explicit HackLink(const std::string& player)
        : path(std::string(kFolder) + "/tarnwood-test-" + std::to_string(getpid()))
    {
        for (const auto& stale : std::filesystem::directory_iterator(kFolder)) {
            const std::string name = stale.path().filename().string();
            if (name.rfind("tarnwood-test-", 0) == 0 && !std::filesystem::exists("/proc/" + name.substr(14)))
                std::filesystem::remove(stale.path());
        }
        std::filesystem::remove(path);
        std::filesystem::create_symlink(player, path);
    }
    ~HackLink() { std::filesystem::remove(path); }
    HackLink(const HackLink&) = delete;
    HackLink& operator=(const HackLink&) = delete;

    // Why the link cannot be made here, or empty when it can.
    static std::string Unavailable()
    {
        if (!AsRoot() || !std::filesystem::is_directory(kFolder))
            return std::string("needs root and ") + kFolder + " to link the player where the saver runs programs from";
        return {};
    }

    const std::string path;
};

// A screensaver host run as the test's user under a session bus of its own,
// in folders of `home`: the package's desktop entry, its program replaced by
// `program`, lies in the data folder where the savers' menus look
// (applications/screensavers/), and the session script runs `setUp` (the
// host's settings, which need the bus), tells the test its bus, then becomes
// `host`.
class SessionBusHost {
public:
    SessionBusHost(const test::XvfbServer& server, const TempDir& home, const test::OtherUserCopy& player,
                   const std::string& program, const std::string& setUp, const std::string& host)
        : display(server.Display())
    {
        std::string entry = test::ReadFileBytes(TARNWOOD_SOURCE_DIR "/packaging/tarnwood.desktop");
        const std::string installedHack = "/usr/libexec/xscreensaver/tarnwood";
        for (std::string::size_type at = 0; (at = entry.find(installedHack, at)) != std::string::npos; at += program.size())
            entry.replace(at, installedHack.size(), program);
        std::filesystem::create_directories(home.Path() / "data/applications/screensavers");
        test::WriteFileBytes(home.File("data/applications/screensavers/tarnwood.desktop"), entry);
        const std::string bus = home.File("bus");
        test::WriteScript(home.File("session"),
                          setUp + "echo \"$DBUS_SESSION_BUS_ADDRESS\" > " + bus + ".new && mv " + bus + ".new " + bus
                              + "\nexec " + host + "\n");
        if (GiveToUser(home.Path().string()) != 0)
            return;

        const std::string h = home.Path().string();
        std::vector<std::string> command = HostCommand(
            {"HOME=" + h, "DISPLAY=" + display, "XDG_CONFIG_HOME=" + h + "/config", "XDG_CACHE_HOME=" + h + "/cache",
             "XDG_DATA_HOME=" + h + "/local", "XDG_DATA_DIRS=" + h + "/data:/usr/share",
             "XDG_CONFIG_DIRS=" + h + ":/etc/xdg"},
            player);
        command.insert(command.end(), {"dbus-run-session", "--", home.File("session")});
        process = std::make_unique<ChildProcess>(command);
        if (!test::WaitForFile(bus, 30000))
            return;
        address = test::ReadFileBytes(bus);
        address.erase(address.find_last_not_of('\n') + 1);
    }

    // Whether the host runs and its bus is known.
    bool Ok() const { return process != nullptr && !address.empty(); }

    // Runs `commandLine` (a control program of the host) as the host's user on
    // its display and bus; its exit code.
    int Run(const std::string& commandLine) const
    {
        return RunShell(AsUser() + "env DBUS_SESSION_BUS_ADDRESS='" + address + "' " + commandLine + " >/dev/null 2>&1",
                        display);
    }

    // Retries `commandLine` for up to 30 s while the host starts: it answers
    // once it has taken its name on the bus.
    bool WaitUntilAnswered(const std::string& commandLine)
    {
        return RetryUntilAnswered([&] { return Run(commandLine); }, *process);
    }

    std::string Stderr() const { return process != nullptr ? process->Stderr() : std::string(); }

    // The screensaver's own round through `command` (its control program):
    // once it answers, activated it runs one scene player that draws the
    // scene on the screen; deactivated, that player ends; then it exits.
    void ActivateShowsTheSceneAndDeactivateEndsIt(const std::string& command, const std::string& hackPath)
    {
        ASSERT_TRUE(WaitUntilAnswered(command + " --query")) << Stderr();
        ASSERT_EQ(Run(command + " --activate"), 0);
        // A theme the saver cannot find in its list leaves its window black.
        EXPECT_TRUE(WaitForScene(display, *process)) << Stderr();
        const std::vector<int> players = PlayersUnder(process->Pid(), hackPath);
        EXPECT_EQ(players.size(), 1u) << "not one scene player under the saver";
        ASSERT_EQ(Run(command + " --deactivate"), 0);
        EXPECT_TRUE(AllEnded(players, hackPath)) << "a scene player was left running after the saver was deactivated";
        Run(command + " --exit");
        EndHost(*process);
    }

    std::string display;
    std::unique_ptr<ChildProcess> process;
    std::string address;
};

// MATE's screensaver on a private X server and session bus, set to run
// Tarnwood alone from the package's desktop entry.
TEST(MateScreensaverHost, RunsTheSceneFromTheDesktopEntryAndEndsItWhenDeactivated)
{
    for (const char* program : {"mate-screensaver", "mate-screensaver-command", "dbus-run-session", "gsettings"})
        if (!OnPath(program))
            GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
    if (const std::string why = HackLink::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const auto player = PlayerCopy();
    const HackLink link(player->File("Tarnwood"));

    test::XvfbServer server(1024, 768, true);
    ASSERT_TRUE(server.Ok());
    TempDir home;
    SessionBusHost saver(server, home, *player, link.path,
                         "gsettings set org.mate.screensaver mode single\n"
                         "gsettings set org.mate.screensaver themes \"['screensavers-tarnwood']\"\n"
                         "gsettings set org.mate.screensaver lock-enabled false\n",
                         "mate-screensaver --no-daemon");
    ASSERT_TRUE(saver.Ok()) << saver.Stderr();
    saver.ActivateShowsTheSceneAndDeactivateEndsIt("mate-screensaver-command", link.path);
}

// Xfce's screensaver (Debian 13 on) and its preferences, set up as by hand:
// one theme, Tarnwood's, whose id is the entry's file name with its folder
// under applications/ before it, and no locking.
const char* const kXfceSetUp =
    "xfconf-query -c xfce4-screensaver -p /saver/mode -n -t int -s 2\n"
    "xfconf-query -c xfce4-screensaver -p /saver/themes/list -n -a -t string -s screensavers-tarnwood\n"
    "xfconf-query -c xfce4-screensaver -p /lock/enabled -n -t bool -s false\n";

// Why the Xfce tests cannot run here, or empty when they can.
std::string XfceUnavailable()
{
    for (const char* program : {"xfce4-screensaver", "xfce4-screensaver-command", "xfce4-screensaver-preferences",
                                "xfconf-query", "dbus-run-session"})
        if (!OnPath(program))
            return std::string(program)
                + " is not installed (Xfce's screensaver is in Debian 13 on, not in Debian 12; scripts/deps.sh "
                  "installs it where the release offers it)";
    return HackLink::Unavailable();
}

// The value of `name` in the environment process `pid` started with; empty
// when it has none.
std::string EnvironmentOf(int pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string variable;
    while (std::getline(in, variable, '\0'))
        if (variable.rfind(name + "=", 0) == 0)
            return variable.substr(name.size() + 1);
    return {};
}

// What X window `id` of `displayName` shows now, read from the screen at the
// window's place; an empty picture when the window is gone or off the screen.
test::Picture WindowOnScreen(const std::string& displayName, const std::string& id)
{
    test::Picture part;
    ChildProcess info({"/usr/bin/xwininfo", "-id", id}, {{"DISPLAY", displayName}});
    if (info.Wait(30000) != 0)
        return part;
    const std::string text = info.Stdout();
    auto field = [&](const std::string& label) {
        std::smatch match;
        return std::regex_search(text, match, std::regex(label + R"(:\s+(-?\d+))")) ? std::stoi(match[1]) : -1;
    };
    const int left = field("Absolute upper-left X");
    const int top = field("Absolute upper-left Y");
    const int width = field("Width");
    const int height = field("Height");
    const test::Picture screen = test::ScreenPicture(displayName);
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > screen.width || top + height > screen.height)
        return part;
    part.width = width;
    part.height = height;
    for (int y = top; y < top + height; ++y)
        part.rgb += screen.rgb.substr((static_cast<std::size_t>(y) * screen.width + left) * 3,
                                      static_cast<std::size_t>(width) * 3);
    return part;
}

// Xfce's screensaver on a private X server and session bus, set to run
// Tarnwood alone from the package's desktop entry.
TEST(XfceScreensaverHost, RunsTheSceneFromTheDesktopEntryAndEndsItWhenDeactivated)
{
    if (const std::string why = XfceUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const auto player = PlayerCopy();
    const HackLink link(player->File("Tarnwood"));

    test::XvfbServer server(1024, 768, true);
    ASSERT_TRUE(server.Ok());
    TempDir home;
    SessionBusHost saver(server, home, *player, link.path, kXfceSetUp, "xfce4-screensaver");
    ASSERT_TRUE(saver.Ok()) << saver.Stderr();
    saver.ActivateShowsTheSceneAndDeactivateEndsIt("xfce4-screensaver-command", link.path);
}

// Xfce's "Screensaver Preferences" find Tarnwood in their list of themes
// from the desktop entry, select it and show it in their preview, and take
// the preview's player with them when they end.
TEST(XfceScreensaverHost, PreferencesListTheDesktopEntryAndPreviewTheScene)
{
    if (const std::string why = XfceUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const auto player = PlayerCopy();
    const HackLink link(player->File("Tarnwood"));

    test::XvfbServer server(1024, 768, true);
    ASSERT_TRUE(server.Ok());
    TempDir home;
    SessionBusHost preferences(server, home, *player, link.path, kXfceSetUp, "xfce4-screensaver-preferences");
    ASSERT_TRUE(preferences.Ok()) << preferences.Stderr();

    std::vector<int> players;
    ASSERT_TRUE(WaitUntil([&] { return !(players = PlayersUnder(preferences.process->Pid(), link.path)).empty(); }, 60s,
                          200ms, [&] { return preferences.process->Running(); }))
        << "no preview of Tarnwood\n"
        << preferences.Stderr();
    ASSERT_EQ(players.size(), 1u) << "not one scene player under the preferences";
    const std::string preview = EnvironmentOf(players[0], "XSCREENSAVER_WINDOW");
    ASSERT_FALSE(preview.empty()) << "the preview's player was given no window";
    const bool drawn = WaitUntil(
        [&] {
            const test::Picture picture = WindowOnScreen(server.Display(), preview);
            return picture.width > 0 && picture.Share(0.2, 0.1, 0.8, 0.7, test::Leafy) > 0.05
                && picture.Share(0, 0, 1, 1, test::NotBlack) > 0.8;
        },
        120s, 200ms, [&] { return preferences.process->Running() && ProgramOf(std::to_string(players[0])) == link.path; });
    EXPECT_TRUE(drawn) << "the preview window " << preview << " does not show the scene\n" << preferences.Stderr();

    // The preview window goes with the preferences' connection, and the
    // player with its window.
    const int owner = test::ParentOf(players[0]);
    ASSERT_EQ(std::filesystem::path(ProgramOf(std::to_string(owner))).filename(), "xfce4-screensaver-preferences");
    kill(owner, SIGTERM);
    EXPECT_TRUE(AllEnded(players, link.path)) << "the preview's player was left running after the preferences ended";
    EndHost(*preferences.process);
}

// xsecurelock with the saver named as the README names it: the scene shows
// while the screen is locked, and no player outlives the locker.
TEST(XSecureLockHost, ShowsTheSceneWhileLockedAndLeavesNoPlayerBehind)
{
    if (!OnPath("xsecurelock"))
        GTEST_SKIP() << "xsecurelock is not installed (scripts/deps.sh installs it)";
    test::XvfbServer server(1024, 768, true);
    ASSERT_TRUE(server.Ok());
    TempDir home;
    ASSERT_EQ(GiveToUser(home.Path().string()), 0);
    const auto player = PlayerCopy();
    const std::string tarnwood = player->File("Tarnwood");
    // Xvfb's compositing overlay shows nothing of what is drawn under it.
    std::vector<std::string> command = HostCommand({"HOME=" + home.Path().string(), "DISPLAY=" + server.Display(),
                                                    "XDG_CONFIG_DIRS=" + home.Path().string(),
                                                    "XSECURELOCK_NO_COMPOSITE=1", "XSECURELOCK_SAVER=" + tarnwood},
                                                   *player);
    command.push_back("xsecurelock");
    ChildProcess locker(command);

    EXPECT_TRUE(WaitForScene(server.Display(), locker)) << locker.Stderr();
    const std::vector<int> players = PlayersUnder(locker.Pid(), tarnwood);
    EXPECT_EQ(players.size(), 1u) << "not one scene player under the locker";

    // Unlocking needs a password; a locker that is told to stop ends the same way.
    kill(locker.Pid(), SIGTERM);
    EXPECT_GE(locker.Wait(10000), 0) << "xsecurelock did not end";
    EXPECT_TRUE(AllEnded(players, tarnwood)) << "a scene player was left running after xsecurelock ended";
}

}
}
