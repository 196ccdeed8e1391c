#include "support/ChildProcess.h"
#include "support/HostTestFiles.h"
#include "support/OtherUserCopy.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::ReadFileBytes;
using test::TempDir;
using test::WaitForFile;
using test::WaitUntil;
using test::WriteFileBytes;
using test::WriteScript;

const std::string kTarnwood = std::string(TARNWOOD_INSTALL_DIR) + "/Tarnwood";

// A stand-in for a program of the install directory: it records how it was
// started, then runs until the test creates the file "release" (at most 10 s).
const std::string kRecorderBody =
    "{ echo \"args=$#\"; echo \"name=$0\"; echo \"cwd=$(pwd)\";\n"
    "  echo \"allow=${SDL_VIDEO_ALLOW_SCREENSAVER-unset}\"; echo \"pid=$$\"; } > record.tmp\n"
    "mv record.tmp record\n"
    "i=0; while [ ! -e release ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n";

// An install directory named to Tarnwood through the machine-wide
// configuration folder, as the host modes find it.
class HostModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(config.Path() / "Velquist");
        WriteFileBytes((config.Path() / "Velquist" / "Tarnwood.conf").string(),
                       "[Settings]\nPath=" + install.Path().string() + "/\n");
    }

    ChildProcess Run(const std::string& hostSwitch)
    {
        return ChildProcess({kTarnwood, hostSwitch},
                            {{"XDG_CONFIG_DIRS", config.Path().string()}, {"SDL_VIDEO_ALLOW_SCREENSAVER", "\x01unset"}});
    }

    std::string Expected(const std::string& program, const std::string& allow)
    {
        return "args=0\nname=" + install.File(program) + "\ncwd=" + install.Path().string() + "\nallow=" + allow + "\n";
    }

    TempDir config;
    TempDir install;
};

// Drops the pid line, which differs from run to run.
std::string WithoutPid(const std::string& record)
{
    return record.substr(0, record.find("pid="));
}

TEST_F(HostModes, ScreensaverModeRunsScenePlayerAndEndsOnlyAfterIt)
{
    WriteScript(install.File("Tarnwood"), kRecorderBody);
    ChildProcess saver = Run("/s");

    ASSERT_TRUE(WaitForFile(install.File("record"), 5000));
    EXPECT_EQ(WithoutPid(ReadFileBytes(install.File("record"))), Expected("Tarnwood", "1"));
    // The player runs until released: a short window in which the mode must not end.
    EXPECT_EQ(saver.Wait(200), -1) << "the screensaver mode must wait for the scene player";

    WriteFileBytes(install.File("release"), "");
    EXPECT_EQ(saver.Wait(10000), 0);
}

TEST_F(HostModes, ConfigurationModeEndsWhileConfigProgramRuns)
{
    WriteScript(install.File("config"), kRecorderBody);
    ChildProcess configure = Run("/c");

    EXPECT_EQ(configure.Wait(5000), 0);
    ASSERT_TRUE(WaitForFile(install.File("record"), 5000));
    const std::string record = ReadFileBytes(install.File("record"));
    EXPECT_EQ(WithoutPid(record), Expected("config", "unset"));
    const int pid = std::atoi(record.substr(record.find("pid=") + 4).c_str());
    EXPECT_EQ(kill(pid, 0), 0) << "config should still be running";

    WriteFileBytes(install.File("release"), "");
}

// A player that cannot be started is a failed run for the host; the
// configuration program is started without waiting, and its mode ends with 0.
TEST_F(HostModes, MissingProgramIsNamedOnStderr)
{
    struct Case {
        const char* hostSwitch;
        const char* program;
        int exitCode;
    } cases[] = {{"/s", "Tarnwood", 1}, {"/c", "config", 0}};
    for (const Case& c : cases) {
        ChildProcess mode = Run(c.hostSwitch);
        EXPECT_EQ(mode.Wait(5000), c.exitCode) << c.hostSwitch;
        EXPECT_EQ(mode.Stderr(), "Tarnwood: could not start " + install.File(c.program) + ": No such file or directory\n");
    }
}

// The pid of a child of `parent`, or -1 when it has none within the time.
int WaitForChildOf(int parent, int timeoutMs)
{
    int child = -1;
    WaitUntil(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                const std::string name = entry.path().filename().string();
                if (name.find_first_not_of("0123456789") == std::string::npos && test::ParentOf(std::stoi(name)) == parent) {
                    child = std::stoi(name);
                    return true;
                }
            }
            return false;
        },
        std::chrono::milliseconds(timeoutMs));
    return child;
}

// The real scene player under the screensaver mode: a host's stop signal
// reaches both, and neither is left behind.
TEST(ScreensaverModeWithPlayer, StopSignalEndsSaverAndPlayerWithZero)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.Ok());
    TempDir emptyConfig;
    for (int signal : {SIGTERM, SIGHUP}) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        ChildProcess saver(
            {kTarnwood, "/s"},
            {{"DISPLAY", server.Display()},
             {"XDG_CONFIG_DIRS", emptyConfig.Path().string()},
             {"ASAN_OPTIONS", (asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"}});
        const int player = WaitForChildOf(saver.Pid(), 20000);
        ASSERT_GT(player, 0) << saver.Stderr();
        // The player is up once it has opened its full-screen window.
        WaitUntil([&] { return test::RunShell("xwininfo -root -children | grep -q Tarnwood", server.Display()) == 0; },
                  20s, 100ms);
        kill(saver.Pid(), signal);
        // What counts is the status and that no player is left, not how fast:
        // under the sanitizers on a loaded machine the player may still be
        // reading its archives and take more than 10 s to get to its end.
        EXPECT_EQ(saver.Wait(30000), 0) << signal << saver.Stderr();
        EXPECT_NE(kill(player, 0), 0) << "the scene player was left running after signal " << signal;
    }
}

// The screensaver mode ends as its player did: a player that fails (it has
// said why on stderr) or is killed makes it end with a code other than 0.
TEST(ScreensaverModeWithPlayer, FailingPlayerEndsTheSaverWithItsCode)
{
    TempDir emptyConfig;
    TempDir install;
    for (const char* file : {"main.pak", "debug.pak", "clock.pak", "utils.pak", "preview.ppk"})
        std::filesystem::create_symlink(std::filesystem::path(TARNWOOD_INSTALL_DIR) / file, install.Path() / file);
    std::filesystem::copy_file(kTarnwood, install.File("Tarnwood"));
    WriteFileBytes(install.File("calendar.pak"), "");
    TempDir installConfig;
    std::filesystem::create_directories(installConfig.Path() / "Velquist");
    WriteFileBytes((installConfig.Path() / "Velquist" / "Tarnwood.conf").string(),
                   "[Settings]\nPath=" + install.Path().string() + "/\n");

    enum class Failure { NoDisplay, EmptyArchive, ServerDies, PlayerKilled };
    struct Case {
        const char* name;
        Failure failure;
        int exitCode;
    };
    const Case cases[] = {
        {"no X display", Failure::NoDisplay, 1},
        {"an empty calendar.pak", Failure::EmptyArchive, 1},
        {"the X server dies", Failure::ServerDies, 1},
        {"the player is killed", Failure::PlayerKilled, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::XvfbServer server;
        ASSERT_TRUE(server.Ok());
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::pair<std::string, std::string>> environment = {
            {"DISPLAY", c.failure == Failure::NoDisplay ? std::string("\x01unset") : server.Display()},
            {"WAYLAND_DISPLAY", "\x01unset"},
            {"SDL_VIDEODRIVER", "\x01unset"},
            {"XSCREENSAVER_WINDOW", "\x01unset"},
            {"XDG_CONFIG_DIRS",
             c.failure == Failure::EmptyArchive ? installConfig.Path().string() : emptyConfig.Path().string()},
            {"ASAN_OPTIONS", (asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"}};
        ChildProcess saver({kTarnwood, "/s"}, environment);
        if (c.failure == Failure::ServerDies || c.failure == Failure::PlayerKilled) {
            const int player = WaitForChildOf(saver.Pid(), 20000);
            ASSERT_GT(player, 0) << saver.Stderr();
            ASSERT_TRUE(WaitUntil(
                [&] { return test::RunShell("xwininfo -root -children | grep -q Tarnwood", server.Display()) == 0; },
                60s, 100ms))
                << saver.Stderr();
            if (c.failure == Failure::ServerDies)
                server.Stop();
            else
                kill(player, SIGKILL);
        }
        EXPECT_EQ(saver.Wait(60000), c.exitCode) << saver.Stderr();
    }
}

// An install-directory file that cannot be read is named once: by the
// player, which reads it too, not again by the screensaver mode.
TEST(ScreensaverModeWithPlayer, UnreadableInstallFileIsNamedOnce)
{
    enum class Kind { Fifo, Folder, LinkToDevZero, LinkLoop, Unreadable };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {{"FIFO", Kind::Fifo},
                          {"folder", Kind::Folder},
                          {"link to /dev/zero", Kind::LinkToDevZero},
                          {"link to itself", Kind::LinkLoop},
                          {"mode 000", Kind::Unreadable}};
    const bool root = geteuid() == 0;
    // Run from a copy that `nobody` can reach wherever the build tree lies
    // (a clone under /root is closed to other users).
    const test::OtherUserCopy installed({"Tarnwood"});
    if (root)
        ASSERT_EQ(installed.ProblemForNobody("Tarnwood"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir config;
        std::filesystem::permissions(config.Path(),
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        std::filesystem::create_directories(config.Path() / "Velquist");
        const std::string ini = (config.Path() / "Velquist" / "Tarnwood.conf").string();
        switch (c.kind) {
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);
            break;
        case Kind::Folder:
            std::filesystem::create_directory(ini);
            break;
        case Kind::LinkToDevZero:
            std::filesystem::create_symlink("/dev/zero", ini);
            break;
        case Kind::LinkLoop:
            std::filesystem::create_symlink("Tarnwood.conf", ini);
            break;
        case Kind::Unreadable:
            WriteFileBytes(ini, "[Settings]\n");
            std::filesystem::permissions(ini, std::filesystem::perms::none);
            break;
        }
        std::vector<std::string> argv = {installed.File("Tarnwood"), "/s"};
        // Root reads any file: the unreadable one is unreadable to another user.
        if (c.kind == Kind::Unreadable && root) {
            const std::vector<std::string> asNobody = test::AsNobody();
            argv.insert(argv.begin(), asNobody.begin(), asNobody.end());
        }
        // Without a display the player ends at once, after its own line.
        std::vector<std::pair<std::string, std::string>> environment = installed.SanitizerOptions();
        environment.insert(environment.end(),
                           {{"DISPLAY", "\x01unset"},
                            {"WAYLAND_DISPLAY", "\x01unset"},
                            {"SDL_VIDEODRIVER", "\x01unset"},
                            {"XDG_CONFIG_DIRS", config.Path().string()}});
        ChildProcess saver(argv, environment);
        EXPECT_EQ(saver.Wait(30000), 1) << saver.Stderr();
        const std::string err = saver.Stderr();
        const std::string line = "cannot read " + ini + ": ";
        int count = 0;
        for (auto at = err.find(line); at != std::string::npos; at = err.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1) << err;
        EXPECT_NE(err.find("Video initialization failed"), std::string::npos) << err;
    }
}

// One screensaver-mode process with the real player, marked through its
// environment so that its player can be found even after the saver has gone.
struct MarkedSaver {
    MarkedSaver(const std::string& display, const std::string& config, const std::string& name)
        : marker("TARNWOOD_TEST_RUN=" + name)
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        saver = std::make_unique<ChildProcess>(
            std::vector<std::string>{kTarnwood, "/s"},
            std::vector<std::pair<std::string, std::string>>{
                {"DISPLAY", display},
                {"XDG_CONFIG_DIRS", config},
                {"TARNWOOD_TEST_RUN", name},
                {"ASAN_OPTIONS", (asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"}});
    }

    std::vector<int> Players() const { return test::ProcessesWithEnvironment("Tarnwood", marker); }

    std::string marker;
    std::unique_ptr<ChildProcess> saver;
    std::chrono::steady_clock::time_point handlersIn{};
};

// Sends each saver `signal` `delayMs[i]` after it has put its own handlers
// in place (before that, while the kernel and the dynamic loader start it,
// the signal's default action is all there is), all runs at once.
void SignalAfterStart(std::vector<MarkedSaver>& runs, const std::vector<int>& delayMs, int signal)
{
    using Clock = std::chrono::steady_clock;
    std::vector<bool> sent(runs.size(), false);
    std::size_t left = runs.size();
    WaitUntil(
        [&] {
            for (std::size_t i = 0; i < runs.size(); ++i) {
                if (sent[i])
                    continue;
                MarkedSaver& run = runs[i];
                if (run.handlersIn == Clock::time_point{} && test::CatchesSignal(run.saver->Pid(), SIGTERM))
                    run.handlersIn = Clock::now();
                if (run.handlersIn != Clock::time_point{}
                    && Clock::now() >= run.handlersIn + std::chrono::milliseconds(delayMs[i])) {
                    kill(run.saver->Pid(), signal);
                    sent[i] = true;
                    --left;
                }
            }
            return left == 0;
        },
        30s, 200us);
}

// A stop signal in the first 100 ms, while the saver forks, the player
// execs and puts up its handlers, is never lost: both end, the saver with 0.
TEST(ScreensaverModeWithPlayer, StopSignalAtEveryMomentOfTheStartEndsSaverAndPlayer)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.Ok());
    TempDir emptyConfig;
    constexpr int kMoments = 50;
    constexpr int kAtOnce = 10;
    for (int first = 0; first < kMoments; first += kAtOnce) {
        std::vector<MarkedSaver> runs;
        std::vector<int> delayMs;
        for (int i = first; i < first + kAtOnce; ++i) {
            runs.emplace_back(server.Display(), emptyConfig.Path().string(), "stop-" + std::to_string(i));
            delayMs.push_back(i * 100 / kMoments);
        }
        SignalAfterStart(runs, delayMs, SIGTERM);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].saver->Wait(60000), 0) << "SIGTERM " << delayMs[i] << " ms in: " << runs[i].saver->Stderr();
            const std::vector<int> left = runs[i].Players();
            EXPECT_TRUE(left.empty()) << "a player was left running after SIGTERM " << delayMs[i] << " ms in";
            for (int pid : left)
                kill(pid, SIGKILL);
        }
    }
}

// A saver killed outright takes its player with it, whatever the player was
// doing: not started yet, starting up, or drawing.
TEST(ScreensaverModeWithPlayer, KilledSaverLeavesNoPlayer)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.Ok());
    TempDir emptyConfig;
    const std::vector<int> delayMs = {0, 20, 50, 100, 200, 400, 800, 1500};
    std::vector<MarkedSaver> runs;
    for (std::size_t i = 0; i < delayMs.size(); ++i)
        runs.emplace_back(server.Display(), emptyConfig.Path().string(), "kill-" + std::to_string(i));
    SignalAfterStart(runs, delayMs, SIGKILL);
    for (MarkedSaver& run : runs)
        EXPECT_EQ(run.saver->Wait(5000), 128 + SIGKILL);
    // A player goes with its saver as soon as the kernel tells it; one that
    // outlives it stays for good.
    WaitUntil(
        [&] {
            for (const MarkedSaver& run : runs)
                if (!run.Players().empty())
                    return false;
            return true;
        },
        10s);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::vector<int> left = runs[i].Players();
        EXPECT_TRUE(left.empty()) << "a player outlived its saver killed " << delayMs[i] << " ms in";
        for (int pid : left)
            kill(pid, SIGKILL);
    }
}

// Without a configured install directory, the programs next to the running
// executable are started.
TEST(HostModesDefaultInstallDirectory, StartsTheProgramBesideTheExecutable)
{
    TempDir emptyConfig;
    TempDir install;
    std::filesystem::copy_file(kTarnwood, install.File("saver"));
    WriteScript(install.File("Tarnwood"), kRecorderBody + "echo ended > ended\n");
    WriteFileBytes(install.File("release"), "");

    ChildProcess saver({install.File("saver"), "/s"}, {{"XDG_CONFIG_DIRS", emptyConfig.Path().string()}});
    EXPECT_EQ(saver.Wait(10000), 0);
    EXPECT_EQ(ReadFileBytes(install.File("ended")), "ended\n");
}

}
}
