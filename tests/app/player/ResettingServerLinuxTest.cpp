#include "support/ChildProcess.h"
#include "support/HostTestFiles.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Xlib defines macros such as None and Bool that clash with names in GoogleTest.
#include <X11/Xlib.h>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::TempDir;
using test::WaitUntil;

const std::string kTarnwood = std::string(TARNWOOD_INSTALL_DIR) + "/Tarnwood";

// What a resetting server's audit trail tells about its clients.
struct ClientHistory {
    // Clients connected now.
    int connected = 0;
    // Connections of process `pid` so far.
    int connectionsOf = 0;
    // Times process `pid` left the server without any client and then
    // connected again: each time the server reset in between, and the next
    // connection could be hung up by the reset.
    int leftAloneAndCameBack = 0;
};

// Reads the audit lines "client N connected from local host ( ... pid=P )"
// and "client N disconnected" of the trail at `path`, for process `pid`.
ClientHistory ReadClientHistory(const std::string& path, int pid)
{
    std::istringstream in(test::ReadFileBytes(path));
    std::map<int, int> owners;
    ClientHistory history;
    bool leftAlone = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string::size_type at = line.find(": client ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 9));
        int client = -1;
        std::string what;
        words >> client >> what;
        if (what == "connected") {
            const std::string::size_type p = line.find("pid=");
            const int owner = p != std::string::npos ? std::stoi(line.substr(p + 4)) : -1;
            owners[client] = owner;
            ++history.connected;
            if (owner == pid) {
                ++history.connectionsOf;
                if (leftAlone)
                    ++history.leftAloneAndCameBack;
                leftAlone = false;
            }
        } else if (what == "disconnected" && owners.count(client) != 0) {
            --history.connected;
            if (owners[client] == pid && history.connected == 0)
                leftAlone = true;
            owners.erase(client);
        }
    }
    return history;
}

// Two busy loops, one for each core of the machines this runs on, for as
// long as the object lives.
class BusyCores {
public:
    BusyCores()
    {
        for (int i = 0; i < 2; ++i)
            loops.push_back(std::make_unique<ChildProcess>(
                std::vector<std::string>{"/usr/bin/nice", "-n", "5", "/bin/sh", "-c", "while :; do :; done"}));
    }

private:
    std::vector<std::unique_ptr<ChildProcess>> loops;
};

// Anything of the scene on the screen: the sky fills most of it.
bool ShowsSomething(const std::string& displayName)
{
    return test::ScreenPicture(displayName).Share(0.0, 0.0, 1.0, 1.0, test::NotBlack) > 0.5;
}

// The player as the only client of an X server that resets when its last
// client leaves (Xvfb and xvfb-run by default, Xorg under xinit, kiosks):
// started again and again, full screen and on the root window, with the
// cores kept busy, every start draws, and the player never leaves the server
// without clients while it starts (the reset that follows hangs up on its
// next connection: "cannot open the X display").
TEST(ResettingServer, PlayerAsItsOnlyClientStartsEveryTime)
{
    TempDir dir;
    const std::string audit = dir.File("audit");
    test::XvfbServer server(1024, 768, false, {}, audit);
    ASSERT_TRUE(server.Ok());
    const BusyCores busy;
    // One client come and gone: the server has reset once already.
    ::Display* first = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(first, nullptr);
    XCloseDisplay(first);

    for (const bool root : {false, true}) {
        for (int start = 0; start < 10; ++start) {
            SCOPED_TRACE((root ? "--root, start " : "full screen, start ") + std::to_string(start));
            // Nobody else is connected when the player starts.
            ASSERT_TRUE(WaitUntil([&] { return ReadClientHistory(audit, -1).connected == 0; }, 30s));
            std::vector<std::string> argv = {kTarnwood};
            if (root)
                argv.push_back("--root");
            ChildProcess player(argv,
                                {{"DISPLAY", server.Display()},
                                 {"XSCREENSAVER_WINDOW", "\x01unset"},
                                 {"XDG_CONFIG_DIRS", dir.File("none")},
                                 {"XDG_CONFIG_HOME", dir.File("none")}});
            // Looking at the screen makes a client of the test: only once
            // the player holds connections of SDL's (two at least) does that
            // no longer change what the server goes through.
            WaitUntil([&] { return ReadClientHistory(audit, player.Pid()).connected >= 2; }, 60s, 20ms,
                      [&] { return player.Running(); });
            ASSERT_TRUE(player.Running()) << player.Stderr();
            EXPECT_TRUE(WaitUntil([&] { return ShowsSomething(server.Display()); }, 60s, 200ms,
                                  [&] { return player.Running(); }))
                << player.Stderr();
            kill(player.Pid(), SIGTERM);
            EXPECT_EQ(player.Wait(60000), 0) << player.Stderr();
            const ClientHistory history = ReadClientHistory(audit, player.Pid());
            EXPECT_GT(history.connectionsOf, 0);
            EXPECT_EQ(history.leftAloneAndCameBack, 0) << "the server reset while the player started";
        }
    }
}

// Without a session bus (a plain X session, a kiosk, a harness) the player
// starts none: no dbus-launch or dbus-daemon is left on the display once
// the player has ended.
TEST(ResettingServer, NoBusDaemonOutlivesThePlayer)
{
    TempDir dir;
    test::XvfbServer server;
    ASSERT_TRUE(server.Ok());
    const std::string marker = "TARNWOOD_TEST_RUN=no-bus-" + std::to_string(getpid());
    ChildProcess player({kTarnwood},
                        {{"DISPLAY", server.Display()},
                         {"XSCREENSAVER_WINDOW", "\x01unset"},
                         {"DBUS_SESSION_BUS_ADDRESS", "\x01unset"},
                         {"XDG_RUNTIME_DIR", dir.Path().string()},
                         {"XDG_CONFIG_DIRS", dir.File("none")},
                         {"XDG_CONFIG_HOME", dir.File("none")},
                         {"TARNWOOD_TEST_RUN", marker.substr(marker.find('=') + 1)}});
    EXPECT_TRUE(WaitUntil([&] { return ShowsSomething(server.Display()); }, 60s, 200ms, [&] { return player.Running(); }))
        << player.Stderr();
    kill(player.Pid(), SIGTERM);
    EXPECT_EQ(player.Wait(60000), 0) << player.Stderr();
    for (const char* program : {"dbus-launch", "dbus-daemon"}) {
        const std::vector<int> left = test::ProcessesWithEnvironment(program, marker);
        EXPECT_TRUE(left.empty()) << left.size() << " " << program << " left running";
        for (int pid : left)
            kill(pid, SIGKILL);
    }
}

// Over a session bus, the player run by a host (as hosts run it, without /s)
// never asks the desktop's screensaver service to inhibit itself or to take
// it for user activity, which would stop the very screensaver it stands for.
TEST(ResettingServer, PlayerLeavesTheScreensaverServiceAlone)
{
    TempDir dir;
    test::XvfbServer server;
    ASSERT_TRUE(server.Ok());
    ChildProcess bus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
    std::string address;
    ASSERT_TRUE(WaitUntil(
        [&] {
            address = bus.Stdout();
            return address.find('\n') != std::string::npos;
        },
        20s));
    address.erase(address.find('\n'));
    ChildProcess monitor({"/usr/bin/dbus-monitor", "--session", "interface=org.freedesktop.ScreenSaver"},
                         {{"DBUS_SESSION_BUS_ADDRESS", address}});
    // The monitor is listening once the bus has told it its name.
    ASSERT_TRUE(WaitUntil([&] { return monitor.Stdout().find("NameAcquired") != std::string::npos; }, 20s));
    ChildProcess player({kTarnwood, "--root"},
                        {{"DISPLAY", server.Display()},
                         {"XSCREENSAVER_WINDOW", "\x01unset"},
                         {"SDL_VIDEO_ALLOW_SCREENSAVER", "\x01unset"},
                         {"DBUS_SESSION_BUS_ADDRESS", address},
                         {"XDG_CONFIG_DIRS", dir.File("none")},
                         {"XDG_CONFIG_HOME", dir.File("none")}});
    EXPECT_TRUE(WaitUntil([&] { return ShowsSomething(server.Display()); }, 60s, 200ms, [&] { return player.Running(); }))
        << player.Stderr();
    kill(player.Pid(), SIGTERM);
    EXPECT_EQ(player.Wait(60000), 0) << player.Stderr();
    const std::string calls = monitor.Stdout();
    EXPECT_EQ(calls.find("member=Inhibit"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("member=SimulateUserActivity"), std::string::npos) << calls;
}

}
}
