#include "app/settings/Settings.h"
#include "app/settings/SettingsWriter.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "support/WindowPixels.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>

// Xlib defines macros such as None and Bool that clash with names in GoogleTest.
#include <X11/Xlib.h>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::ReadFileBytes;
using test::TempDir;
using test::WaitUntil;
using test::WriteFileBytes;

const std::string kConfig = std::string(TARNWOOD_INSTALL_DIR) + "/config";
const std::string kTarnwood = std::string(TARNWOOD_INSTALL_DIR) + "/Tarnwood";
#ifdef TARNWOOD_DIALOG_BUILT
constexpr bool kDialogBuilt = true;
#else
constexpr bool kDialogBuilt = false;
#endif

// Whether `program` is the built player. config starts the player beside its
// own file as the system resolves it, so a clone reached through a symbolic
// link names it by another path.
bool IsThePlayer(const std::string& program)
{
    std::error_code ignored;
    return std::filesystem::weakly_canonical(program, ignored) == std::filesystem::weakly_canonical(kTarnwood, ignored);
}

// A process that exists and has not ended (a zombie has ended).
bool ProcessAlive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::string::size_type close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The scene players that `parent` runs, with the window each draws into.
struct Player {
    pid_t pid;
    unsigned long window;
};

std::vector<Player> PlayersOf(pid_t parent)
{
    std::vector<Player> players;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        pid_t ppid = -1;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0)
                ppid = std::stoi(line.substr(5));
        if (ppid != parent)
            continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::vector<std::string> words;
        std::string word;
        while (std::getline(cmdline, word, '\0'))
            words.push_back(word);
        if (words.empty() || !IsThePlayer(words[0]) || !ProcessAlive(std::stoi(name)))
            continue;
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "--window-id")
                players.push_back({std::stoi(name), std::stoul(words[i + 1], nullptr, 0)});
    }
    return players;
}

// The real config program on a private X server, with a user folder and a
// machine-wide folder of the test's own.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kDialogBuilt)
            GTEST_SKIP() << "config was built without its dialog (no GTK 3)";
        server = std::make_unique<test::XvfbServer>();
        ASSERT_TRUE(server->Ok());
        display = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(display, nullptr);
        // A read-back of a window that is not wholly on the screen fails with
        // an X error, which must not end the test program.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        std::filesystem::create_directories(MachineFolder());
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"DISPLAY", server->Display()},
                {"XDG_CONFIG_HOME", UserFolder()},
                {"XDG_CONFIG_DIRS", MachineFolder()},
                // No accessibility bus or settings daemon on the test machine.
                {"NO_AT_BRIDGE", "1"},
                {"GSETTINGS_BACKEND", "memory"}};
    }

    std::unique_ptr<ChildProcess> Start(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), kConfig);
        return std::make_unique<ChildProcess>(arguments, Environment());
    }

    // The dialog's visible top-level window, once it is shown.
    unsigned long DialogWindow(int timeoutMs = 30000)
    {
        unsigned long window = 0;
        WaitUntil(
            [&] {
                ChildProcess search({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "Tarnwood Settings"},
                                    {{"DISPLAY", server->Display()}});
                search.Wait(5000);
                std::istringstream found(search.Stdout());
                return static_cast<bool>(found >> window);
            },
            std::chrono::milliseconds(timeoutMs));
        return window;
    }

    // Keys pressed in the dialog, such as "alt+a" for the choice "_Analogue".
    void Press(unsigned long window, const std::string& keys)
    {
        const std::string command = "timeout 20 xdotool windowfocus --sync " + std::to_string(window)
            + " key --delay 80 " + keys;
        ASSERT_EQ(test::RunShell(command, server->Display()), 0);
    }

    // The whole window's pixels as 0x00RRGGBB, row by row, with its size.
    std::vector<std::uint32_t> ReadBack(unsigned long window, int& width, int& height)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes))
            return {};
        width = attributes.width;
        height = attributes.height;
        return test::ReadWindowPixels(display, window, width, height);
    }

    // The scene's look: a sky that is bluer at the top than at the bottom,
    // and many colours (the tree, its leaves), never a plain fill.
    bool ShowsTheScene(unsigned long window)
    {
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> pixels = ReadBack(window, width, height);
        if (pixels.empty() || height < 8)
            return false;
        std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
        const auto blueMinusRed = [&](int row) {
            long sum = 0;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(row * width + x)];
                sum += static_cast<long>(p & 0xFF) - static_cast<long>((p >> 16) & 0xFF);
            }
            return sum / width;
        };
        return colours.size() > 200 && blueMinusRed(2) > blueMinusRed(height * 3 / 4) + 20;
    }

    std::string UserFolder() const { return (folder.Path() / "user").string(); }
    std::string MachineFolder() const { return (folder.Path() / "machine").string(); }
    std::string UserFile() const { return UserFolder() + "/velquist_Tarnwood_cfg"; }
    std::string MachineFile() const { return MachineFolder() + "/velquist_Tarnwood_cfg"; }

    TempDir folder;
    std::unique_ptr<test::XvfbServer> server;
    ::Display* display = nullptr;
};

// An administrator's choices that differ from the defaults in several fields,
// so that a dialog which rewrote fields it was not asked to would show.
Settings MachineChoices()
{
    Settings s;
    s.clock24Hour = 1;
    s.largeClock = 0;
    s.calendarRus = 1;
    s.showFrameRate = 1;
    s.displayMode = 3;
    return s;
}

TEST_F(SettingsDialog, AnalogueAndOkWritesTheSameBytesAsTheCommandLine)
{
    WriteFileBytes(MachineFile(), EncodeSettings(MachineChoices()));
    auto dialog = Start();
    const unsigned long window = DialogWindow();
    ASSERT_NE(window, 0u) << dialog->Stderr();
    Press(window, "alt+a alt+o");
    ASSERT_EQ(dialog->Wait(20000), 0) << dialog->Stderr();
    const std::string fromDialog = ReadFileBytes(UserFile());

    std::filesystem::remove(UserFile());
    ChildProcess set({kConfig, "--set", "analogClock=on"}, Environment());
    ASSERT_EQ(set.Wait(10000), 0) << set.Stderr();
    EXPECT_EQ(fromDialog, ReadFileBytes(UserFile()));
    EXPECT_EQ(fromDialog.size(), 28u);
    EXPECT_EQ(ReadFileBytes(MachineFile()), EncodeSettings(MachineChoices()));
}

TEST_F(SettingsDialog, CancelLeavesEveryFileByteForByte)
{
    // A file of the user's own with bytes no writer of ours produces:
    // reserved texts, a flag byte of 2 and a mode outside the table.
    Settings choices = MachineChoices();
    choices.displayMode = 42;
    std::string own = EncodeSettings(choices);
    own.replace(4, 4,
                std::string("\x03\x00\x00\x00"
                            "abc",
                            7));
    own[own.size() - 7] = 2;
    std::filesystem::create_directories(UserFolder());
    WriteFileBytes(UserFile(), own);
    WriteFileBytes(MachineFile(), EncodeSettings(Settings()));

    auto dialog = Start();
    const unsigned long window = DialogWindow();
    ASSERT_NE(window, 0u) << dialog->Stderr();
    Press(window, "alt+n alt+m alt+f alt+v alt+c");
    ASSERT_EQ(dialog->Wait(20000), 0) << dialog->Stderr();
    EXPECT_EQ(ReadFileBytes(UserFile()), own);
    EXPECT_EQ(ReadFileBytes(MachineFile()), EncodeSettings(Settings()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(UserFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"velquist_Tarnwood_cfg"});
}

// The preview runs the real player in the dialog, restarts it for a new
// choice, and closing the dialog ends every player it started.
TEST_F(SettingsDialog, PreviewShowsTheSceneAndNoPlayerOutlivesTheDialog)
{
    auto dialog = Start();
    const unsigned long window = DialogWindow();
    ASSERT_NE(window, 0u) << dialog->Stderr();
    std::vector<Player> first;
    ASSERT_TRUE(WaitUntil([&] { return (first = PlayersOf(dialog->Pid())).size() == 1; }, 20s))
        << "no player in the dialog";
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheScene(first[0].window); }, 30s)) << "the preview shows no scene";

    Press(window, "alt+n");
    std::vector<Player> second;
    ASSERT_TRUE(WaitUntil(
        [&] {
            second = PlayersOf(dialog->Pid());
            return second.size() == 1 && second[0].pid != first[0].pid;
        },
        20s))
        << "a new choice restarts the player";
    EXPECT_FALSE(ProcessAlive(first[0].pid));
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheScene(second[0].window); }, 30s));

    Press(window, "Escape");
    ASSERT_EQ(dialog->Wait(20000), 0) << dialog->Stderr();
    EXPECT_FALSE(ProcessAlive(second[0].pid)) << "the player outlived the dialog";
    EXPECT_FALSE(std::filesystem::exists(UserFile())) << "closing without OK writes nothing";
}

TEST_F(SettingsDialog, PlayerDiesWithTheDialogEvenWhenTheDialogIsKilled)
{
    for (int signal : {SIGKILL, SIGTERM}) {
        auto dialog = Start();
        ASSERT_NE(DialogWindow(), 0u) << dialog->Stderr();
        std::vector<Player> players;
        ASSERT_TRUE(WaitUntil([&] { return (players = PlayersOf(dialog->Pid())).size() == 1; }, 20s));
        kill(dialog->Pid(), signal);
        dialog->Wait(20000);
        EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(players[0].pid); }, 10s))
            << "the player outlived a dialog ended by signal " << signal;
    }
}

// A folder that cannot be written: OK keeps the dialog open and shows why.
TEST_F(SettingsDialog, SaveErrorIsShownInTheDialogWhichStaysOpen)
{
    WriteFileBytes(UserFolder(), "a file where the user's folder should be");
    auto dialog = Start();
    const unsigned long window = DialogWindow();
    ASSERT_NE(window, 0u) << dialog->Stderr();
    const auto height = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        return attributes.height;
    };
    const int before = height();
    Press(window, "alt+a alt+o");
    // The message bar above the controls makes the dialog taller.
    const auto showsError = [&] { return height() > before + 40; };
    EXPECT_TRUE(WaitUntil(showsError, 10s));
    EXPECT_TRUE(dialog->Running()) << "a failed save keeps the dialog open";
    EXPECT_NE(dialog->Stderr().find("not a folder"), std::string::npos) << dialog->Stderr();
    Press(window, "alt+c");
    EXPECT_EQ(dialog->Wait(20000), 0);
    EXPECT_EQ(ReadFileBytes(UserFolder()), "a file where the user's folder should be");
}

// A loop of symbolic links as the user's own file is a file that cannot be
// read, not "no file of your own": OK is refused with the reason, the
// dialog stays open, and the link and the machine-wide file stay as they were.
TEST_F(SettingsDialog, OkNeverReplacesAnOwnFileThatIsALinkLoop)
{
    std::filesystem::create_directories(UserFolder());
    std::filesystem::create_symlink("velquist_Tarnwood_cfg", UserFile());
    WriteFileBytes(MachineFile(), EncodeSettings(MachineChoices()));
    auto dialog = Start();
    const unsigned long window = DialogWindow();
    ASSERT_NE(window, 0u) << dialog->Stderr();
    // The preview's player says it cannot read the file as well, in words of its own.
    const std::string refusal = "cannot change the settings: cannot read the settings file " + UserFile()
        + ": Too many levels of symbolic links";
    const auto refusals = [&] {
        const std::string err = dialog->Stderr();
        int count = 0;
        for (auto at = err.find(refusal); at != std::string::npos; at = err.find(refusal, at + 1))
            ++count;
        return count;
    };
    // Said once when the dialog opens, and again for the refused OK.
    EXPECT_TRUE(WaitUntil([&] { return refusals() == 1; }, 10s)) << dialog->Stderr();
    Press(window, "alt+a alt+o");
    EXPECT_TRUE(WaitUntil([&] { return refusals() == 2; }, 10s)) << dialog->Stderr();
    EXPECT_TRUE(dialog->Running()) << "a refused save keeps the dialog open";
    Press(window, "alt+c");
    EXPECT_EQ(dialog->Wait(20000), 0);
    std::error_code notALink;
    EXPECT_EQ(std::filesystem::read_symlink(UserFile(), notALink), "velquist_Tarnwood_cfg");
    EXPECT_EQ(test::FolderEntries(UserFolder()), std::vector<std::string>{"velquist_Tarnwood_cfg"});
    EXPECT_EQ(ReadFileBytes(MachineFile()), EncodeSettings(MachineChoices()));
}

// The host's "Settings..." button starts the program with /c, which opens
// this dialog.
TEST_F(SettingsDialog, ConfigurationModeOpensTheDialog)
{
    ChildProcess host({kTarnwood, "/c"}, Environment());
    EXPECT_EQ(host.Wait(10000), 0);
    const unsigned long window = DialogWindow();
    ASSERT_NE(window, 0u);
    Press(window, "alt+c");
    EXPECT_TRUE(WaitUntil([&] { return DialogWindow(200) == 0; }, 20s)) << "the dialog did not close";
}

}
}
