#include "tools/config/ConfigProgram.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsWriter.h"

#include "ExampleSettingsFile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace tarnwood {
namespace {

using test::ExpectSameSettings;
using test::FolderEntries;
using test::kExampleFile;
using test::ReadFileBytes;
using test::TempDir;

TEST(SettingsWriter, EncodesTheExampleFileAndReadsBackAsWritten)
{
    Settings example;
    example.exitOnMouseMove = 1;
    example.displayMode = 3;
    example.showFrameRate = 1;
    example.showClock = 0;
    example.largeClock = 0;
    example.showCalendar = 0;
    EXPECT_EQ(EncodeSettings(example), kExampleFile);

    Settings every;
    every.analogClock = every.clock24Hour = every.calendarRus = 1;
    every.displayMode = 9;
    std::istringstream in(EncodeSettings(every));
    ExpectSameSettings(Settings(in), every);
}

// A write that fails after the temporary file was made leaves nothing
// behind; config refuses a folder in the file's place before writing at all.
TEST(ConfigProgram, FailedReplaceLeavesNoTemporaryFile)
{
    TempDir folder;
    const SettingsLocations locations{folder.File("velquist_Tarnwood_cfg"), folder.File("machine")};
    std::filesystem::create_directories(std::filesystem::path(locations.user) / "in-the-way");

    const Problem failure = WriteSettingsFile(locations.user, Settings());
    EXPECT_TRUE(failure);
    const std::string text = DescribeWriteFailure(locations.user, SettingsScope::User, failure, "config");
    EXPECT_NE(text.find("could not put the new file in place of"), std::string::npos) << text;
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"velquist_Tarnwood_cfg"});

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunConfigProgram({"--set", "showClock=off"}, locations, out, err), 1);
    EXPECT_NE(err.str().find("cannot read the settings file " + locations.user + ": not a regular file"), std::string::npos)
        << err.str();
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"velquist_Tarnwood_cfg"});
    EXPECT_TRUE(std::filesystem::is_directory(locations.user));
}

// Without a dialog, the bare command lists, and --dialog says why it cannot
// (in each platform's words, which its own test holds).
TEST(ConfigProgram, DialogFallsBackToTheListingOnlyWhenNotAskedForExplicitly)
{
    TempDir folder;
    const SettingsLocations locations{folder.File("user"), folder.File("machine")};
    const SettingsDialog noDisplay = [](const SettingsLocations&, bool, std::ostream&, const std::string&) {
        return kNoDialog;
    };
    const SettingsDialog shown = [](const SettingsLocations&, bool forAllUsers, std::ostream&, const std::string&) {
        return forAllUsers ? 7 : 5;
    };
    struct Case {
        std::vector<std::string> arguments;
        SettingsDialog dialog;
        int code;
        const char* output;
    };
    const Case cases[] = {
        {{}, nullptr, 0, "in effect: the defaults"},
        {{}, noDisplay, 0, "in effect: the defaults"},
        {{}, shown, 5, ""},
        {{"--system"}, shown, 7, ""},
        {{"--list"}, shown, 0, "in effect: the defaults"},
        {{"--dialog"}, shown, 5, ""},
        {{"--dialog"}, noDisplay, 1, "cannot open the settings dialog"},
        {{"--dialog"}, nullptr, 1, "; use config --set instead."},
        {{"--dialog", "x"}, shown, 2, "--dialog takes no values"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunConfigProgram(c.arguments, locations, out, err, c.dialog), c.code)
            << ::testing::PrintToString(c.arguments);
        EXPECT_NE((out.str() + err.str()).find(c.output), std::string::npos) << out.str() << err.str();
    }
    EXPECT_TRUE(FolderEntries(folder.Path()).empty());
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigProgramRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A bad option, name or value changes nothing, however many good ones come
// with it.
TEST_P(ConfigProgramRefusal, RefusesWithExitCodeTwoAndLeavesFileUntouched)
{
    const RefusalCase& c = GetParam();
    TempDir folder;
    const std::string path = folder.File("velquist_Tarnwood_cfg");
    test::WriteFileBytes(path, kExampleFile);
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(RunConfigProgram(c.arguments, {path, folder.File("machine")}, out, err), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(ReadFileBytes(path), kExampleFile);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"velquist_Tarnwood_cfg"});
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, ConfigProgramRefusal,
    ::testing::Values(RefusalCase{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
                      RefusalCase{"SetWithoutAssignment", {"--set"}, "needs at least one NAME=VALUE"},
                      RefusalCase{"ResetWithValues", {"--reset", "showClock=on"}, "--reset takes no values"},
                      RefusalCase{"SystemResetWithValues", {"--system", "--reset", "x"}, "--reset takes no values"},
                      RefusalCase{"ListWithValues", {"--list", "showClock=on"}, "--list takes no values"},
                      RefusalCase{"NoEqualsSign", {"--set", "showClock"}, "not of the form NAME=VALUE"},
                      RefusalCase{"UnknownName", {"--set", "showClock=on", "ShowClock=on"}, "no setting called 'ShowClock'"},
                      RefusalCase{"FlagValue", {"--set", "showClock=maybe"}, "use on or off"},
                      RefusalCase{"EmptyFlagValue", {"--set", "showClock="}, "use on or off"},
                      RefusalCase{"ModeIndexPastTable", {"--set", "displayMode=10"}, "not a display mode"},
                      RefusalCase{"NegativeModeIndex", {"--set", "displayMode=-1"}, "not a display mode"},
                      RefusalCase{"SizeNotInTable", {"--set", "displayMode=1024x767"}, "not a display mode"},
                      RefusalCase{"GoodThenBad", {"--set", "showFrameRate=off", "displayMode=huge"}, "not a display mode"}),
    [](const auto& info) { return std::string(info.param.name); });

}
}
