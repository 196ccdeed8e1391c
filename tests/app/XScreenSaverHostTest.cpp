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

// MATE's screensaver on a private X server and session bus, set to run
// Tarnwood alone from the package's desktop entry. It runs only programs in
// its own known folders, /usr/libexec/xscreensaver among them, so the entry
// names a link made there for the test.
TEST(MateScreensaverHost, RunsTheSceneFromTheDesktopEntryAndEndsItWhenDeactivated)
{
    for (const char* program : {"mate-screensaver", "mate-screensaver-command", "dbus-run-session", "gsettings"})
        if (!OnPath(program))
            GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs it)";
    const std::filesystem::path hackFolder = "/usr/libexec/xscreensaver";
    if (!AsRoot() || !std::filesystem::is_directory(hackFolder))
        GTEST_SKIP() << "needs root and " << hackFolder << " to link the player where the saver runs programs from";
    // Links of test runs that were killed before they could clean up go first.
    for (const auto& stale : std::filesystem::directory_iterator(hackFolder)) {
        const std::string name = stale.path().filename().string();
        if (name.rfind("tarnwood-test-", 0) == 0 && !std::filesystem::exists("/proc/" + name.substr(14)))
            std::filesystem::remove(stale.path());
    }
    const std::string link = (hackFolder / ("tarnwood-test-" + std::to_string(getpid()))).string();
    std::filesystem::remove(link);
    const auto player = PlayerCopy();
    std::filesystem::create_symlink(player->File("Tarnwood"), link);
    struct RemoveLink {
        std::string path;
        ~RemoveLink() { std::filesystem::remove(path); }
    } removeLink{link};

    test::XvfbServer server(1024, 768, true);
    ASSERT_TRUE(server.Ok());
    TempDir home;
    std::string entry = test::ReadFileBytes(TARNWOOD_SOURCE_DIR "/packaging/tarnwood.desktop");
    const std::string installedHack = "/usr/libexec/xscreensaver/tarnwood";
    for (std::string::size_type at = 0; (at = entry.find(installedHack, at)) != std::string::npos; at += link.size())
        entry.replace(at, installedHack.size(), link);
    std::filesystem::create_directories(home.Path() / "data/applications/screensavers");
    test::WriteFileBytes(home.File("data/applications/screensavers/tarnwood.desktop"), entry);
    // The session script tells the test its bus, then becomes the saver.
    const std::string bus = home.File("bus");
    test::WriteScript(home.File("session"),
                      "gsettings set org.mate.screensaver mode single\n"
                      "gsettings set org.mate.screensaver themes \"['screensavers-tarnwood']\"\n"
                      "gsettings set org.mate.screensaver lock-enabled false\n"
                      "echo \"$DBUS_SESSION_BUS_ADDRESS\" > "
                          + bus + ".new && mv " + bus + ".new " + bus + "\nexec mate-screensaver --no-daemon\n");
    ASSERT_EQ(GiveToUser(home.Path().string()), 0);

    const std::string h = home.Path().string();
    std::vector<std::string> command = HostCommand(
        {"HOME=" + h, "DISPLAY=" + server.Display(), "XDG_CONFIG_HOME=" + h + "/config", "XDG_CACHE_HOME=" + h + "/cache",
         "XDG_DATA_HOME=" + h + "/local", "XDG_DATA_DIRS=" + h + "/data:/usr/share", "XDG_CONFIG_DIRS=" + h + ":/etc/xdg"},
        *player);
    command.insert(command.end(), {"dbus-run-session", "--", home.File("session")});
    ChildProcess saver(command);
    ASSERT_TRUE(test::WaitForFile(bus, 30000)) << saver.Stderr();
    std::string address = test::ReadFileBytes(bus);
    address.erase(address.find_last_not_of('\n') + 1);

    auto saverCommand = [&](const std::string& what) {
        return RunShell(AsUser() + "env DBUS_SESSION_BUS_ADDRESS='" + address + "' mate-screensaver-command " + what
                            + " >/dev/null 2>&1",
                        server.Display());
    };
    // The saver answers once it has taken its name on the bus.
    ASSERT_TRUE(RetryUntilAnswered([&] { return saverCommand("--query"); }, saver)) << saver.Stderr();
    ASSERT_EQ(saverCommand("--activate"), 0);

    EXPECT_TRUE(WaitForScene(server.Display(), saver)) << saver.Stderr();
    const std::vector<int> players = PlayersUnder(saver.Pid(), link);
    EXPECT_EQ(players.size(), 1u) << "not one scene player under the saver";

    ASSERT_EQ(saverCommand("--deactivate"), 0);
    EXPECT_TRUE(AllEnded(players, link)) << "a scene player was left running after the saver was deactivated";

    saverCommand("--exit");
    EndHost(saver);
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
