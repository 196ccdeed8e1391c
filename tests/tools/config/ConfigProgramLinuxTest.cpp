#include "app/settings/Settings.h"
#include "app/settings/SettingsWriter.h"
#include "platform/PathText.h"
#include "tools/config/ConfigProgram.h"

#include "ExampleSettingsFile.h"

#include "support/ChildProcess.h"
#include "support/OtherUserCopy.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwood {
namespace {

using test::ChildProcess;
using test::ExpectSameSettings;
using test::FolderEntries;
using test::kExampleFile;
using test::ReadFileBytes;
using test::ReadSettings;
using test::TempDir;

const std::string kConfig = std::string(TARNWOOD_INSTALL_DIR) + "/config";

// The config program as installed, with a user folder and a machine-wide
// folder of the test's own and no X display, so no dialog opens.
class ConfigProgramRun : public ::testing::Test {
protected:
    ChildProcess Run(std::vector<std::string> arguments, const std::string& configDirs = {},
                     const std::string& configHome = {})
    {
        arguments.insert(arguments.begin(), kConfig);
        return ChildProcess(arguments,
                            {{"XDG_CONFIG_DIRS", configDirs.empty() ? MachineFolder() : configDirs},
                             {"XDG_CONFIG_HOME", configHome.empty() ? UserFolder() : configHome},
                             {"DISPLAY", "\x01unset"}});
    }

    std::string UserFolder() const { return (folder.Path() / "user").string(); }
    std::string MachineFolder() const { return (folder.Path() / "machine").string(); }
    std::string UserFile() const { return UserFolder() + "/velquist_Tarnwood_cfg"; }
    std::string MachineFile() const { return MachineFolder() + "/velquist_Tarnwood_cfg"; }

    TempDir folder;
};

// The dialog is spoken of in Linux's words: what it needs to be built in and
// to be shown.
TEST(ConfigProgram, TheDialogIsExplainedInLinuxWords)
{
    TempDir folder;
    const SettingsLocations locations{folder.File("user"), folder.File("machine")};
    const SettingsDialog noDisplay = [](const SettingsLocations&, bool, std::ostream&, const std::string&) {
        return kNoDialog;
    };
    struct Case {
        std::vector<std::string> arguments;
        SettingsDialog dialog;
        const char* err;
    };
    const Case cases[] = {
        {{"--dialog"},
         nullptr,
         "config: this config was built without its settings dialog (it needs GTK 3); use config --set instead.\n"},
        {{"--dialog"},
         noDisplay,
         "config: cannot open the settings dialog: there is no X display (is DISPLAY set?); use config --set "
         "instead.\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunConfigProgram(c.arguments, locations, out, err, c.dialog), 1);
        EXPECT_EQ(err.str(), c.err);
    }
    std::ostringstream help;
    std::ostringstream err;
    EXPECT_EQ(RunConfigProgram({"--help"}, locations, help, err), 0);
    EXPECT_NE(
        help.str().find("\n  config" + std::string(30, ' ') + "the settings dialog (with an X display), else --list\n"),
        std::string::npos)
        << help.str();
}

TEST_F(ConfigProgramRun, SetWritesTheUsersOwnFileWhichTheListingNamesAndResetRemoves)
{
    ChildProcess set = Run({"--set", "showFrameRate=on", "showClock=off", "largeClock=off", "showCalendar=off",
                            "exitOnMouseMove=on", "displayMode=1024x768"});
    ASSERT_EQ(set.Wait(10000), 0) << set.Stderr();
    EXPECT_EQ(ReadFileBytes(UserFile()), kExampleFile);
    EXPECT_FALSE(std::filesystem::exists(MachineFile()));
    struct stat info = {};
    ASSERT_EQ(stat(UserFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ChildProcess change = Run({"--set", "displayMode=9", "calendarRus=on", "showFrameRate=off"});
    ASSERT_EQ(change.Wait(10000), 0) << change.Stderr();
    Settings expected;
    expected.exitOnMouseMove = 1;
    expected.showClock = expected.largeClock = expected.showCalendar = 0;
    expected.calendarRus = 1;
    expected.displayMode = 9;
    ExpectSameSettings(ReadSettings(UserFile()), expected);

    ChildProcess show = Run({});
    ASSERT_EQ(show.Wait(10000), 0);
    EXPECT_NE(show.Stdout().find("in effect: your own (" + UserFile() + ")"), std::string::npos) << show.Stdout();
    EXPECT_NE(show.Stdout().find("displayMode      9 (1600x1200)"), std::string::npos) << show.Stdout();
    EXPECT_NE(show.Stdout().find("calendarRus      on"), std::string::npos) << show.Stdout();
    EXPECT_NE(show.Stdout().find("config --set NAME=VALUE"), std::string::npos) << show.Stdout();

    ChildProcess reset = Run({"--reset"});
    ASSERT_EQ(reset.Wait(10000), 0) << reset.Stderr();
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
    EXPECT_TRUE(FolderEntries(UserFolder()).empty()) << "no temporary or lock file is left behind";
    EXPECT_NE(reset.Stdout().find("in effect: the defaults"), std::string::npos) << reset.Stdout();
    ChildProcess resetAgain = Run({"--reset"});
    EXPECT_EQ(resetAgain.Wait(10000), 0) << "resetting with no file of one's own is no failure";
}

// The user's own file wins; without one, the machine-wide file applies, and a
// change of one's own starts from it, so the administrator's other choices
// are kept.
TEST_F(ConfigProgramRun, MachineWideSettingsApplyUntilTheUserHasTheirOwn)
{
    ChildProcess system = Run({"--system", "--set", "showFrameRate=on", "showClock=off", "largeClock=off",
                               "showCalendar=off", "exitOnMouseMove=on", "displayMode=3"});
    ASSERT_EQ(system.Wait(10000), 0) << system.Stderr();
    EXPECT_EQ(ReadFileBytes(MachineFile()), kExampleFile);
    EXPECT_FALSE(std::filesystem::exists(UserFile()));

    ChildProcess showMachine = Run({"--list"});
    ASSERT_EQ(showMachine.Wait(10000), 0);
    EXPECT_NE(showMachine.Stdout().find("in effect: the machine-wide ones (" + MachineFile() + ")"), std::string::npos)
        << showMachine.Stdout();
    EXPECT_NE(showMachine.Stdout().find("showFrameRate    on"), std::string::npos) << showMachine.Stdout();

    ChildProcess own = Run({"--set", "analogClock=on"});
    ASSERT_EQ(own.Wait(10000), 0) << own.Stderr();
    Settings expected = ReadSettings(MachineFile());
    expected.analogClock = 1;
    EXPECT_EQ(ReadFileBytes(UserFile()), EncodeSettings(expected));
    EXPECT_EQ(ReadFileBytes(MachineFile()), kExampleFile) << "a user's change leaves the machine-wide file alone";

    ChildProcess systemReset = Run({"--system", "--reset"});
    ASSERT_EQ(systemReset.Wait(10000), 0) << systemReset.Stderr();
    EXPECT_EQ(ReadFileBytes(MachineFile()), EncodeSettings(Settings()));
    EXPECT_EQ(ReadFileBytes(UserFile()), EncodeSettings(expected));
    EXPECT_NE(systemReset.Stdout().find("Machine-wide Tarnwood settings"), std::string::npos) << systemReset.Stdout();
}

// After a machine-wide change, config says the user's own settings still
// apply to them only when they do: the player passes over an own file that
// it cannot read (here a loop of links), and the machine-wide ones apply. A
// link that dangles is no file of one's own; a link to a file is that file.
TEST_F(ConfigProgramRun, MachineWideChangeSaysOwnSettingsStillApplyOnlyWhenTheyCanBeRead)
{
    enum class Own { None, File, LinkToFile, DanglingLink, Loop };
    struct Case {
        const char* name;
        Own own;
        bool ownApply;
    };
    const Case cases[] = {
        {"no own file", Own::None, false},
        {"own file", Own::File, true},
        {"own file a link to a file", Own::LinkToFile, true},
        {"own file a dangling link", Own::DanglingLink, false},
        {"own file a loop of links", Own::Loop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(UserFolder());
        std::filesystem::create_directories(UserFolder());
        if (c.own == Own::File)
            test::WriteFileBytes(UserFile(), kExampleFile);
        if (c.own == Own::LinkToFile)
            test::WriteFileBytes(UserFolder() + "/settings", kExampleFile);
        if (c.own == Own::LinkToFile || c.own == Own::DanglingLink)
            std::filesystem::create_symlink("settings", UserFile());
        if (c.own == Own::Loop)
            std::filesystem::create_symlink("velquist_Tarnwood_cfg", UserFile());
        ChildProcess system = Run({"--system", "--set", "showClock=off"});
        ASSERT_EQ(system.Wait(10000), 0) << system.Stderr();
        EXPECT_EQ(system.Stdout().find("Your own settings (" + UserFile() + ") still apply to you.") != std::string::npos,
                  c.ownApply)
            << system.Stdout();
    }
}

// Every write failure says which file, which step and why, and advises only
// what fits the cause.
TEST_F(ConfigProgramRun, FoldersThatCannotBeWrittenAreReportedWithTheirRealCause)
{
    // A plain file where a folder should be: not even root can write there.
    test::WriteFileBytes(folder.File("blocker"), "");
    const std::string blocked = folder.File("blocker") + "/settings";

    ChildProcess user = Run({"--set", "showClock=off"}, {}, blocked);
    EXPECT_EQ(user.Wait(10000), 1);
    EXPECT_NE(user.Stderr().find("cannot write the settings file " + blocked + "/velquist_Tarnwood_cfg"), std::string::npos)
        << user.Stderr();
    EXPECT_NE(user.Stderr().find("not a folder"), std::string::npos) << user.Stderr();
    EXPECT_EQ(user.Stderr().find("administrator"), std::string::npos) << user.Stderr();
    EXPECT_NE(user.Stderr().find("Nothing was changed."), std::string::npos) << user.Stderr();

    ChildProcess machine = Run({"--system", "--set", "showClock=off"}, blocked);
    EXPECT_EQ(machine.Wait(10000), 1);
    EXPECT_NE(machine.Stderr().find("cannot write the settings file"), std::string::npos) << machine.Stderr();
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"blocker"});
}

// Root may write anywhere, so the ordinary user's case runs as `nobody`, a
// copy of the program that that user can read wherever the build tree is.
TEST_F(ConfigProgramRun, OrdinaryUserIsToldToUseTheirOwnSettingsNotTheMachineWideOnes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    const test::OtherUserCopy copy({"config"});
    ASSERT_EQ(copy.ProblemForNobody("config"), "");
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directories(MachineFolder());
    std::filesystem::create_directories(UserFolder());
    test::WriteFileBytes(MachineFile(), kExampleFile);
    std::filesystem::permissions(UserFolder(), std::filesystem::perms::all);
    const auto asNobody = [this, &copy](std::vector<std::string> arguments) {
        std::vector<std::string> argv = test::AsNobody();
        argv.push_back(copy.File("config"));
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::pair<std::string, std::string>> environment = copy.SanitizerOptions();
        environment.insert(
            environment.end(),
            {{"XDG_CONFIG_DIRS", MachineFolder()}, {"XDG_CONFIG_HOME", UserFolder()}, {"DISPLAY", "\x01unset"}});
        return ChildProcess(argv, environment);
    };

    ChildProcess machine = asNobody({"--system", "--set", "showClock=on"});
    ASSERT_EQ(machine.Wait(10000), 1) << machine.Stdout() << machine.Stderr();
    EXPECT_NE(machine.Stderr().find("Permission denied"), std::string::npos) << machine.Stderr();
    EXPECT_NE(machine.Stderr().find("administrator"), std::string::npos) << machine.Stderr();
    EXPECT_NE(machine.Stderr().find("leave out --system"), std::string::npos) << machine.Stderr();
    EXPECT_EQ(ReadFileBytes(MachineFile()), kExampleFile);

    ChildProcess own = asNobody({"--set", "showClock=on"});
    ASSERT_EQ(own.Wait(10000), 0) << own.Stderr();
    Settings expected = ReadSettings(MachineFile());
    expected.showClock = 1;
    EXPECT_EQ(ReadFileBytes(UserFile()), EncodeSettings(expected));
}

// Where the symbolic link at `path` points; empty when it is not one.
std::string LinkTarget(const std::string& path)
{
    std::error_code notALink;
    return std::filesystem::read_symlink(path, notALink).string();
}

// A settings file that is there but cannot be read is never replaced: the
// change would start from the defaults and drop what the file holds. config
// names the file and the reason, exits 1, writes nothing, and never waits
// for a FIFO. Root reads any file, so a file without read permission is
// tried as `nobody` then, with a copy of the program that user can read.
TEST_F(ConfigProgramRun, SettingsFileThatCannotBeReadIsReportedAndNeverReplaced)
{
    enum class Kind { Unreadable, Fifo, Folder, LinkToDevZero, LinkLoop };
    struct Case {
        const char* name;
        Kind kind;
        const char* reason;
    };
    const Case kinds[] = {
        {"mode 000", Kind::Unreadable, "Permission denied"},
        {"FIFO", Kind::Fifo, "not a regular file"},
        {"folder", Kind::Folder, "not a regular file"},
        {"link to /dev/zero", Kind::LinkToDevZero, "not a regular file"},
        {"link to itself", Kind::LinkLoop, "Too many levels of symbolic links"},
    };
    struct Command {
        std::vector<std::string> arguments;
        // Whose file is in the way: the user's own, or the machine-wide one
        // with no file of the user's own.
        bool machineFile;
    };
    const Command commands[] = {
        {{"--set", "showClock=off"}, false}, {{"--list"}, false},
        {{"--set", "showClock=off"}, true},  {{"--system", "--set", "showClock=off"}, true},
        {{"--system", "--list"}, true},
    };
    const bool root = geteuid() == 0;
    const test::OtherUserCopy copy({"config"});
    if (root)
        ASSERT_EQ(copy.ProblemForNobody("config"), "");
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    for (const Case& c : kinds) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(c.name) + (command.machineFile ? " machine-wide: " : " own: ")
                         + command.arguments[0] + " " + command.arguments.back());
            std::filesystem::remove_all(UserFolder());
            std::filesystem::remove_all(MachineFolder());
            for (const std::string& made : {UserFolder(), MachineFolder()}) {
                std::filesystem::create_directories(made);
                std::filesystem::permissions(made, std::filesystem::perms::all);
            }
            const std::string path = command.machineFile ? MachineFile() : UserFile();
            switch (c.kind) {
            case Kind::Unreadable:
                test::WriteFileBytes(path, kExampleFile);
                std::filesystem::permissions(path, std::filesystem::perms::none);
                break;
            case Kind::Fifo:
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
                break;
            case Kind::Folder:
                std::filesystem::create_directory(path);
                break;
            case Kind::LinkToDevZero:
                std::filesystem::create_symlink("/dev/zero", path);
                break;
            case Kind::LinkLoop:
                std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
                break;
            }
            const auto before = std::filesystem::symlink_status(path).type();
            const std::string linkBefore = LinkTarget(path);
            std::vector<std::string> arguments = command.arguments;
            arguments.insert(arguments.begin(), copy.File("config"));
            if (c.kind == Kind::Unreadable && root) {
                const std::vector<std::string> asNobody = test::AsNobody();
                arguments.insert(arguments.begin(), asNobody.begin(), asNobody.end());
            }
            std::vector<std::pair<std::string, std::string>> environment = copy.SanitizerOptions();
            environment.insert(
                environment.end(),
                {{"XDG_CONFIG_DIRS", MachineFolder()}, {"XDG_CONFIG_HOME", UserFolder()}, {"DISPLAY", "\x01unset"}});
            ChildProcess config(arguments, environment);
            ASSERT_EQ(config.Wait(10000), 1) << config.Stdout() << config.Stderr();
            EXPECT_NE(config.Stderr().find("cannot read the settings file " + path + ": " + c.reason), std::string::npos)
                << config.Stderr();
            EXPECT_EQ(config.Stdout(), "");
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
            EXPECT_EQ(LinkTarget(path), linkBefore);
            if (c.kind == Kind::Unreadable) {
                std::filesystem::permissions(path, std::filesystem::perms::owner_read);
                EXPECT_EQ(ReadFileBytes(path), kExampleFile) << "the file was replaced";
            }
            EXPECT_EQ(FolderEntries(FolderOf(path)), std::vector<std::string>{"velquist_Tarnwood_cfg"});
        }
    }
}

// `text` with every @ replaced by `folder`.
std::string InFolder(std::string text, const std::filesystem::path& folder)
{
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@'))
        text.replace(at, 1, folder.string());
    return text;
}

// A settings file kept as a symbolic link, as dotfile managers keep them:
// a change writes the file at the end of the links, in that file's own
// folder, and the link stays as it was, in either scope. A link that
// dangles gets its file.
TEST_F(ConfigProgramRun, ChangeWritesTheFileALinkLeadsToAndKeepsTheLink)
{
    struct Case {
        const char* name;
        // What the settings file links to; @ is the test's folder.
        const char* link;
        // What dotfiles/middle links to, for a chain of two; none when null.
        const char* middle;
        // The file at the end of the links, inside the test's folder.
        const char* end;
        bool endExists;
    };
    const Case cases[] = {
        {"relative link to a file", "../dotfiles/settings", nullptr, "dotfiles/settings", true},
        {"absolute link to a file", "@/dotfiles/settings", nullptr, "dotfiles/settings", true},
        {"chain of two links", "@/dotfiles/middle", "deep/settings", "dotfiles/deep/settings", true},
        {"dangling link into an existing folder", "../dotfiles/settings", nullptr, "dotfiles/settings", false},
    };
    const std::filesystem::path dotfiles = folder.Path() / "dotfiles";
    for (const bool machine : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (machine ? ", machine-wide" : ", own"));
            for (const std::string& made : {UserFolder(), MachineFolder(), dotfiles.string()}) {
                std::filesystem::remove_all(made);
                std::filesystem::create_directories(made);
            }
            const std::string path = machine ? MachineFile() : UserFile();
            const std::string link = InFolder(c.link, folder.Path());
            std::filesystem::create_symlink(link, path);
            if (c.middle != nullptr) {
                std::filesystem::create_directories(dotfiles / "deep");
                std::filesystem::create_symlink(c.middle, dotfiles / "middle");
            }
            const std::string end = (folder.Path() / c.end).string();
            if (c.endExists)
                test::WriteFileBytes(end, kExampleFile);
            Settings expected = c.endExists ? ReadSettings(end) : Settings();
            expected.analogClock = 1;

            std::vector<std::string> arguments = {"--set", "analogClock=on"};
            if (machine)
                arguments.insert(arguments.begin(), "--system");
            ChildProcess set = Run(arguments);
            ASSERT_EQ(set.Wait(10000), 0) << set.Stderr();
            EXPECT_NE(set.Stdout().find("Saved " + path + ", a symbolic link to "), std::string::npos) << set.Stdout();
            EXPECT_EQ(LinkTarget(path), link);
            EXPECT_EQ(ReadFileBytes(end), EncodeSettings(expected));
            struct stat info = {};
            ASSERT_EQ(stat(end.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0644u);
            EXPECT_EQ(FolderEntries(FolderOf(path)), std::vector<std::string>{"velquist_Tarnwood_cfg"});
            EXPECT_EQ(FolderEntries(FolderOf(end)), std::vector<std::string>{FileNameOf(end)})
                << "a temporary file was left beside the file written";
            EXPECT_FALSE(std::filesystem::exists(machine ? UserFile() : MachineFile()));
        }
    }
}

// A link that dangles into a folder that does not exist is refused by every
// command that would write: the link and its target are named, and no
// folder is made where the link points. Removing one's own file finds
// nothing to remove.
TEST_F(ConfigProgramRun, LinkIntoAMissingFolderIsRefusedAndNothingIsMade)
{
    struct Case {
        std::vector<std::string> arguments;
        bool machine;
        int code;
    };
    const Case cases[] = {
        {{"--set", "showClock=off"}, false, 1},
        {{"--system", "--set", "showClock=off"}, true, 1},
        {{"--system", "--reset"}, true, 1},
        {{"--reset"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::filesystem::remove_all(UserFolder());
        std::filesystem::remove_all(MachineFolder());
        std::filesystem::create_directories(UserFolder());
        std::filesystem::create_directories(MachineFolder());
        const std::string path = c.machine ? MachineFile() : UserFile();
        std::filesystem::create_symlink("../missing/settings", path);

        ChildProcess config = Run(c.arguments);
        ASSERT_EQ(config.Wait(10000), c.code) << config.Stdout() << config.Stderr();
        if (c.code != 0) {
            EXPECT_NE(config.Stderr().find("cannot write the settings file " + path + ": the symbolic link " + path
                                           + " points to ../missing/settings, in a folder that does not exist"),
                      std::string::npos)
                << config.Stderr();
            EXPECT_NE(config.Stderr().find("Nothing was changed."), std::string::npos) << config.Stderr();
            EXPECT_EQ(config.Stdout(), "");
        }
        EXPECT_EQ(LinkTarget(path), "../missing/settings");
        EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"machine", "user"}));
        EXPECT_EQ(FolderEntries(FolderOf(path)), std::vector<std::string>{"velquist_Tarnwood_cfg"});
    }
}

// --reset of a linked own file removes the file it leads to and keeps the
// link, which then dangles: no file of one's own, so the machine-wide
// settings apply, and the next --set writes through the link again. A loop
// of links has no file to remove, and is refused.
TEST_F(ConfigProgramRun, ResetRemovesTheFileALinkLeadsToAndKeepsTheLink)
{
    const std::string dotfiles = folder.File("dotfiles");
    const std::string end = dotfiles + "/settings";
    std::filesystem::create_directories(dotfiles);
    std::filesystem::create_directories(UserFolder());
    std::filesystem::create_directories(MachineFolder());
    test::WriteFileBytes(end, EncodeSettings(Settings()));
    std::filesystem::create_symlink("../dotfiles/settings", UserFile());
    test::WriteFileBytes(MachineFile(), kExampleFile);

    ChildProcess reset = Run({"--reset"});
    ASSERT_EQ(reset.Wait(10000), 0) << reset.Stderr();
    EXPECT_NE(reset.Stdout().find("Removed your own settings (" + UserFile() + ", a symbolic link to "), std::string::npos)
        << reset.Stdout();
    EXPECT_FALSE(std::filesystem::exists(end));
    EXPECT_EQ(LinkTarget(UserFile()), "../dotfiles/settings");
    EXPECT_TRUE(FolderEntries(dotfiles).empty());
    EXPECT_EQ(ReadFileBytes(MachineFile()), kExampleFile);

    ChildProcess list = Run({"--list"});
    ASSERT_EQ(list.Wait(10000), 0) << list.Stderr();
    EXPECT_NE(list.Stdout().find("in effect: the machine-wide ones (" + MachineFile() + "); you have none of your own"),
              std::string::npos)
        << list.Stdout();
    EXPECT_NE(list.Stdout().find("showFrameRate    on"), std::string::npos) << list.Stdout();

    ChildProcess set = Run({"--set", "analogClock=on"});
    ASSERT_EQ(set.Wait(10000), 0) << set.Stderr();
    Settings expected = ReadSettings(MachineFile());
    expected.analogClock = 1;
    EXPECT_EQ(ReadFileBytes(end), EncodeSettings(expected)) << "the change starts from the machine-wide settings";
    EXPECT_EQ(LinkTarget(UserFile()), "../dotfiles/settings");

    std::filesystem::remove(UserFile());
    std::filesystem::create_symlink("velquist_Tarnwood_cfg", UserFile());
    ChildProcess loop = Run({"--reset"});
    ASSERT_EQ(loop.Wait(10000), 1) << loop.Stdout() << loop.Stderr();
    EXPECT_NE(loop.Stderr().find("Too many levels of symbolic links"), std::string::npos) << loop.Stderr();
    EXPECT_NE(loop.Stderr().find(UserFile() + " is a loop of symbolic links"), std::string::npos) << loop.Stderr();
    EXPECT_EQ(LinkTarget(UserFile()), "velquist_Tarnwood_cfg");
}

// A mounted file system that can be filled: the writer must tell a full disk
// from a refusal, and keep the old file whole.
class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& where) : mountPoint(where)
    {
        std::filesystem::create_directories(mountPoint);
        const std::string command = "mount -t tmpfs -o size=64k tarnwood-test " + mountPoint.string() + " 2>/dev/null";
        mounted = geteuid() == 0 && std::system(command.c_str()) == 0;
    }
    ~SmallDisk()
    {
        // A tmpfs left mounted would hide the next run's files: say so.
        if (mounted && std::system(("umount " + mountPoint.string()).c_str()) != 0)
            std::fprintf(stderr, "could not unmount %s\n", mountPoint.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }
    // Writes into a filler file until no byte more fits.
    void Fill() const
    {
        std::FILE* filler = std::fopen((mountPoint / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
        std::fclose(filler);
        while (true) {
            std::FILE* more = std::fopen((mountPoint / "filler").c_str(), "ab");
            const bool wrote = more != nullptr && std::fputc('x', more) != EOF && std::fflush(more) == 0;
            if (more != nullptr)
                std::fclose(more);
            if (!wrote)
                break;
        }
    }

private:
    std::filesystem::path mountPoint;
    bool mounted = false;
};

TEST_F(ConfigProgramRun, FullDiskSaysTheDiskIsFullAndKeepsTheOldFile)
{
    SmallDisk disk(folder.Path() / "user");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    ChildProcess first = Run({"--set", "showFrameRate=on"});
    ASSERT_EQ(first.Wait(10000), 0) << first.Stderr();
    const std::string before = ReadFileBytes(UserFile());
    disk.Fill();

    ChildProcess set = Run({"--set", "showClock=off"});
    EXPECT_EQ(set.Wait(10000), 1);
    EXPECT_NE(set.Stderr().find("No space left on device"), std::string::npos) << set.Stderr();
    EXPECT_NE(set.Stderr().find("is full"), std::string::npos) << set.Stderr();
    EXPECT_EQ(set.Stderr().find("administrator"), std::string::npos) << set.Stderr();
    EXPECT_EQ(set.Stderr().find("sudo"), std::string::npos) << set.Stderr();
    EXPECT_EQ(ReadFileBytes(UserFile()), before);
    EXPECT_EQ(FolderEntries(UserFolder()), (std::vector<std::string>{"filler", "velquist_Tarnwood_cfg"}));
}

// Writers started together each change their own field; every change must
// survive, which needs the read-modify-write of each to be whole, also when
// half of them reach the file through a symbolic link in another folder and
// half by its own name.
TEST_F(ConfigProgramRun, ChangesMadeAtTheSameMomentAllSurvive)
{
    using Byte = std::uint8_t Settings::*;
    struct Field {
        const char* name;
        Byte member;
    };
    const Field fields[] = {
        {"showFrameRate", &Settings::showFrameRate}, {"showClock", &Settings::showClock},
        {"analogClock", &Settings::analogClock},     {"clock24Hour", &Settings::clock24Hour},
        {"largeClock", &Settings::largeClock},       {"showCalendar", &Settings::showCalendar},
        {"calendarRus", &Settings::calendarRus},     {"exitOnMouseMove", &Settings::exitOnMouseMove},
    };
    const std::string linked = folder.File("linked");
    for (const bool throughALink : {false, true}) {
        SCOPED_TRACE(throughALink ? "through a link and by its own name" : "by one name");
        if (throughALink) {
            std::filesystem::create_directories(linked);
            std::filesystem::create_symlink(UserFile(), linked + "/velquist_Tarnwood_cfg");
        }
        for (int round = 0; round < 8; ++round) {
            const bool on = round % 2 == 0;
            std::vector<std::unique_ptr<ChildProcess>> writers;
            for (std::size_t i = 0; i < std::size(fields); ++i) {
                const std::string home = throughALink && i % 2 == 1 ? linked : UserFolder();
                writers.push_back(std::make_unique<ChildProcess>(
                    std::vector<std::string>{kConfig, "--set", std::string(fields[i].name) + (on ? "=on" : "=off")},
                    std::vector<std::pair<std::string, std::string>>{
                        {"XDG_CONFIG_DIRS", MachineFolder()}, {"XDG_CONFIG_HOME", home}, {"DISPLAY", "\x01unset"}}));
            }
            for (auto& writer : writers)
                ASSERT_EQ(writer->Wait(30000), 0) << writer->Stderr();
            const Settings result = ReadSettings(UserFile());
            for (const Field& field : fields)
                EXPECT_EQ(result.*field.member, on ? 1 : 0)
                    << "round " << round << ": the change of " << field.name << " was lost";
        }
        EXPECT_EQ(FolderEntries(UserFolder()), std::vector<std::string>{"velquist_Tarnwood_cfg"});
    }
    EXPECT_EQ(LinkTarget(folder.File("linked/velquist_Tarnwood_cfg")), UserFile());
}

}
}
