#include "support/ChildProcess.h"
#include "support/OtherUserCopy.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Xlib defines macros such as None and Bool that clash with names in GoogleTest.
#include <X11/Xlib.h>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::TempDir;
using test::WaitUntil;

namespace fs = std::filesystem;

// What stands where a file the player reads should be.
enum class Attack { Fifo, Folder, LinkToDevZero, Unreadable };

const char* AttackName(Attack attack)
{
    switch (attack) {
    case Attack::Fifo:
        return "Fifo";
    case Attack::Folder:
        return "Folder";
    case Attack::LinkToDevZero:
        return "LinkToDevZero";
    case Attack::Unreadable:
        return "Unreadable";
    }
    return "";
}

void PrintTo(Attack attack, std::ostream* out)
{
    *out << AttackName(attack);
}

// The reason the player gives for each.
const char* Reason(Attack attack)
{
    return attack == Attack::Unreadable ? "Permission denied" : "not a regular file";
}

// Root reads any file, so an unreadable file is only unreadable to another
// user: then the programs run as `nobody`.
bool AsOtherUser(Attack attack)
{
    return attack == Attack::Unreadable && geteuid() == 0;
}

// Puts `attack` at `path` in place of a file holding `bytes`.
void PutInPlace(Attack attack, const std::string& path, const std::string& bytes)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
    switch (attack) {
    case Attack::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
        break;
    case Attack::Folder:
        fs::create_directory(path);
        break;
    case Attack::LinkToDevZero:
        fs::create_symlink("/dev/zero", path);
        break;
    case Attack::Unreadable:
        test::WriteFileBytes(path, bytes);
        fs::permissions(path, fs::perms::none);
        break;
    }
}

// One run of the player (or of its preview) with one file replaced.
struct Target {
    // The archive, "settings", "ini" or "preview".
    std::string name;
    // Archives end the player with 1; the others are passed over and the
    // player runs on until it is stopped.
    bool endsThePlayer;
};

const Target kTargets[] = {
    {"main.pak", true},  {"debug.pak", true}, {"clock.pak", true}, {"calendar.pak", true},
    {"utils.pak", true}, {"settings", false}, {"ini", false},      {"preview", false},
};

// The player and what it reads, copied where `nobody` can read them too,
// wherever the build tree is.
const std::vector<std::string> kInstalled = {"Tarnwood",     "main.pak",  "debug.pak",  "clock.pak",
                                             "calendar.pak", "utils.pak", "preview.ppk"};

// Each run gets an install directory of links to those copies and its own
// settings folders, everything readable by `nobody` too.
class AttackedRun {
public:
    AttackedRun(const Target& target, Attack attack, const std::string& displayName, unsigned long pane,
                const test::OtherUserCopy& installed)
        : target(target), attack(attack), installed(installed)
    {
        fs::permissions(root.Path(),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                            | fs::perms::others_exec);
        for (const char* folder : {"install", "home", "xdg", "xdg/Velquist"})
            fs::create_directories(root.Path() / folder);
        for (const char* file : {"main.pak", "debug.pak", "clock.pak", "calendar.pak", "utils.pak", "preview.ppk"})
            fs::create_symlink(installed.File(file), root.Path() / "install" / file);
        test::WriteFileBytes(Ini(), "[Settings]\nPath=" + root.File("install") + "/\n");
        // Every overlay on, so that every archive is read.
        std::string settings(28, '\0');
        settings[0] = 1;
        settings[21] = settings[22] = settings[25] = settings[26] = 1;
        test::WriteFileBytes(Settings(), settings);
        PutInPlace(attack, Path(), "[Settings]\n");

        std::vector<std::string> argv = {installed.File("Tarnwood")};
        if (target.name == "preview")
            argv.insert(argv.end(), {"/p", std::to_string(pane)});
        if (AsOtherUser(attack)) {
            const std::vector<std::string> asNobody = test::AsNobody();
            argv.insert(argv.begin(), asNobody.begin(), asNobody.end());
        }
        std::vector<std::pair<std::string, std::string>> environment = installed.SanitizerOptions();
        environment.insert(environment.end(),
                           {{"DISPLAY", displayName},
                            {"XDG_CONFIG_DIRS", root.File("xdg")},
                            {"XDG_CONFIG_HOME", root.File("home")},
                            {"HOME", root.File("home")},
                            {"XSCREENSAVER_WINDOW", "\x01unset"}});
        player = std::make_unique<ChildProcess>(argv, environment);
    }

    std::string Ini() const { return root.File("xdg/Velquist/Tarnwood.conf"); }
    std::string Settings() const { return root.File("home/velquist_Tarnwood_cfg"); }
    std::string Path() const
    {
        if (target.name == "settings")
            return Settings();
        if (target.name == "ini")
            return Ini();
        return root.File("install/" + (target.name == "preview" ? std::string("preview.ppk") : target.name));
    }

    // The line that names the file and why it was refused; empty for the
    // preview picture, which is passed over silently, as a missing one is.
    std::string ExpectedMessage() const
    {
        const std::string reason = Reason(attack);
        if (target.name == "settings")
            return "Tarnwood: cannot read the settings file " + Path() + ": " + reason + "; the defaults apply\n";
        if (target.name == "ini")
            return "Tarnwood: cannot read " + Path() + ": " + reason + "; the install directory is "
                + installed.Folder().string() + "/\n";
        if (target.name == "preview")
            return {};
        return Path() + ": cannot open archive: " + reason + "\n";
    }

    const Target& target;
    Attack attack;
    const test::OtherUserCopy& installed;
    TempDir root;
    std::unique_ptr<ChildProcess> player;
};

class UnreadableFiles : public ::testing::TestWithParam<Attack> {};

// Whatever stands in place of a file the player reads, it never waits for
// it: an archive ends the player with its path and the reason, the settings
// file and the install-directory file are named and passed over, the preview
// picture leaves the pane black, and a stop signal ends every one of them.
// The eight runs of one kind go at once.
TEST_P(UnreadableFiles, AreRefusedWithoutWaitingAndAStopSignalEndsThePlayer)
{
    test::XvfbServer server(1024, 768, true);
    ASSERT_TRUE(server.Ok());
    ::Display* display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);
    const int screen = DefaultScreen(display);
    const Window pane = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 152, 112, 0,
                                            WhitePixel(display, screen), WhitePixel(display, screen));
    XMapWindow(display, pane);
    XSync(display, False);

    const test::OtherUserCopy installed(kInstalled);
    if (AsOtherUser(GetParam()))
        ASSERT_EQ(installed.ProblemForNobody("Tarnwood"), "");
    std::vector<std::unique_ptr<AttackedRun>> runs;
    for (const Target& target : kTargets)
        runs.push_back(std::make_unique<AttackedRun>(target, GetParam(), server.Display(), pane, installed));

    for (const auto& run : runs) {
        SCOPED_TRACE(run->target.name);
        ChildProcess& player = *run->player;
        const std::string message = run->ExpectedMessage();
        if (run->target.endsThePlayer) {
            EXPECT_EQ(player.Wait(120000), 1) << player.Stderr();
        } else {
            // The player has gone past the file once it has said so (or,
            // for the preview, painted its pane black).
            const auto paneIsBlack = [&] {
                return test::ReadWindowPixels(display, pane, 152, 112) == std::vector<std::uint32_t>(152 * 112, 0);
            };
            const auto saidSo = [&] { return player.Stderr().find(message) != std::string::npos; };
            const bool past = message.empty() ? WaitUntil(paneIsBlack, 120s) : WaitUntil(saidSo, 120s);
            EXPECT_TRUE(past) << player.Stderr();
            EXPECT_TRUE(player.Running()) << player.Stderr();
            kill(player.Pid(), SIGTERM);
            EXPECT_EQ(player.Wait(60000), 0) << player.Stderr();
        }
        if (!message.empty())
            EXPECT_NE(player.Stderr().find(message), std::string::npos) << player.Stderr();
    }
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Attacks, UnreadableFiles,
                         ::testing::Values(Attack::Fifo, Attack::Folder, Attack::LinkToDevZero, Attack::Unreadable),
                         [](const ::testing::TestParamInfo<Attack>& info) { return AttackName(info.param); });

}
}
