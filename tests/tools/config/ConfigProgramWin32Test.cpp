#include "app/settings/Settings.h"
#include "tools/config/ConfigProgram.h"

#include "ExampleSettingsFile.h"
#include "platform/ExecutableFile.h"
#include "platform/PathText.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

namespace tarnwood {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// config.exe of the install directory, which the build makes beside the tests' folder.
std::string ConfigProgram()
{
    return JoinPath(JoinPath(FolderOf(ExecutableFolder()), "tarnwood"), "config.exe");
}

// One run of config.exe with `arguments`, its output kept in files.
struct ConfigRun {
    int code = -1;
    std::string out;
    std::string err;
};

ConfigRun RunConfig(const std::vector<std::string>& arguments)
{
    TempDir dir;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const auto create = [&](const std::string& path) {
        return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE out = create(dir.File("out"));
    HANDLE err = create(dir.File("err"));
    std::string commandLine = "\"" + ConfigProgram() + "\"";
    for (const std::string& argument : arguments)
        commandLine += " " + argument;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION created = {};
    ConfigRun run;
    if (CreateProcessA(ConfigProgram().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &created)) {
        WaitForSingleObject(created.hProcess, 30000);
        DWORD code = 0;
        GetExitCodeProcess(created.hProcess, &code);
        run.code = static_cast<int>(code);
        CloseHandle(created.hProcess);
        CloseHandle(created.hThread);
    }
    CloseHandle(out);
    CloseHandle(err);
    run.out = ReadFileBytes(dir.File("out"));
    run.err = ReadFileBytes(dir.File("err"));
    return run;
}

// The help names the dialog in Windows' words, and a dialog that cannot be
// shown is reported; programs are named as typed, without folder or ".exe".
TEST(ConfigProgram, TheDialogIsExplainedInWindowsWords)
{
    TempDir folder;
    const SettingsLocations locations{folder.File("user"), folder.File("machine")};
    std::ostringstream help;
    std::ostringstream err;
    EXPECT_EQ(RunConfigProgram({"--help"}, locations, help, err), 0);
    EXPECT_NE(help.str().find("\n  config" + std::string(30, ' ') + "the settings dialog\n"), std::string::npos)
        << help.str();
    EXPECT_NE(help.str().find("\n  config --dialog" + std::string(21, ' ') + "the settings dialog\n"), std::string::npos)
        << help.str();
    const SettingsDialog noDesktop = [](const SettingsLocations&, bool, std::ostream&, const std::string&) {
        return kNoDialog;
    };
    std::ostringstream out;
    std::ostringstream notShown;
    EXPECT_EQ(RunConfigProgram({"--dialog"}, locations, out, notShown, noDesktop), 1);
    EXPECT_EQ(notShown.str(),
              "config: cannot open the settings dialog: Windows could not show a window; use config --set instead.\n");

    // config.exe is a window program; what it prints still reaches the
    // handles it was given.
    const ConfigRun run = RunConfig({"--help"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("the settings dialog"), std::string::npos) << run.out;
    for (const char* linuxWords : {"X display", "GTK", "DISPLAY", "not there yet"})
        EXPECT_EQ(run.out.find(linuxWords), std::string::npos) << linuxWords;
    EXPECT_NE(run.out.find("\nExample: config --set "), std::string::npos) << run.out;

    const ConfigRun unknown = RunConfig({"--bogus"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.rfind("config: unknown option '--bogus'. Run config --help for the usage.", 0), 0u)
        << unknown.err;
}

// The machine's settings files, the machine-wide one and the user's own,
// as config.exe finds them; what they held is put back after each test.
class ConfigProgramOnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string* path : {&machine, &user}) {
            saved.push_back(std::filesystem::exists(*path) ? std::optional(ReadFileBytes(*path)) : std::nullopt);
            std::filesystem::remove_all(*path);
        }
    }
    void TearDown() override
    {
        const std::string* paths[] = {&machine, &user};
        for (std::size_t i = 0; i < saved.size(); ++i) {
            std::filesystem::remove_all(*paths[i]);
            if (saved[i])
                WriteFileBytes(*paths[i], *saved[i]);
        }
    }

    const std::string machine = MachineSettingsFilePath();
    const std::string user = UserSettingsFilePath();
    std::vector<std::optional<std::string>> saved;
};

TEST_F(ConfigProgramOnWindows, FilesAreTheSystemsApplicationDataFolders)
{
    EXPECT_EQ(machine, "C:\\ProgramData\\velquist_Tarnwood_cfg");
    EXPECT_EQ(FileNameOf(user), "velquist_Tarnwood_cfg");
    EXPECT_NE(FolderOf(user), FolderOf(machine));
}

// The machine-wide file written by config.exe holds the bytes the Linux
// build writes for the same choices; the user's own file wins once it
// exists, and --reset removes it again.
TEST_F(ConfigProgramOnWindows, SetListAndResetWriteTheSameBytesAsLinux)
{
    const ConfigRun system = RunConfig({"--system", "--set", "showFrameRate=on", "showClock=off", "largeClock=off",
                                        "showCalendar=off", "exitOnMouseMove=on", "displayMode=1024x768"});
    ASSERT_EQ(system.code, 0) << system.err;
    EXPECT_EQ(ReadFileBytes(machine),
              ReadFileBytes(std::string(TARNWOOD_SOURCE_DIR) + "/tests/app/settings/fixtures/example-choices.cfg"));
    EXPECT_EQ(ReadFileBytes(machine), test::kExampleFile);

    const ConfigRun list = RunConfig({"--list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("the machine-wide ones (" + machine + ")"), std::string::npos) << list.out;

    const ConfigRun own = RunConfig({"--set", "analogClock=on"});
    ASSERT_EQ(own.code, 0) << own.err;
    Settings expected = test::ReadSettings(machine);
    expected.analogClock = 1;
    test::ExpectSameSettings(test::ReadSettings(user), expected);
    EXPECT_EQ(ReadFileBytes(machine), test::kExampleFile) << "a user's change leaves the machine-wide file alone";

    const ConfigRun reset = RunConfig({"--reset"});
    EXPECT_EQ(reset.code, 0) << reset.err;
    EXPECT_FALSE(std::filesystem::exists(user));
    for (const std::string& name : test::FolderEntries(FolderOf(user)))
        EXPECT_NE(name.rfind(".tarnwood-", 0), 0u) << name << ": a temporary file was left in the user's folder";

    const ConfigRun refused = RunConfig({"--set", "showClock=maybe"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("use on or off"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(user));
}

// A settings file that cannot be read is reported, and never replaced.
TEST_F(ConfigProgramOnWindows, UnreadableFileIsReportedAndNeverReplaced)
{
    std::filesystem::create_directories(std::filesystem::path(user) / "in-the-way");
    const ConfigRun set = RunConfig({"--set", "showClock=off"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("cannot read the settings file " + user + ": not a regular file"), std::string::npos) << set.err;
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(user) / "in-the-way"));
}

}
}
