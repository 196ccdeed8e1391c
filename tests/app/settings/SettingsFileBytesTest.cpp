#include "app/settings/Settings.h"
#include "app/settings/SettingsWriter.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwood {
namespace {

using test::FolderEntries;
using test::ReadFileBytes;
using test::TempDir;

Settings ExampleChoices()
{
    Settings example;
    example.exitOnMouseMove = 1;
    example.displayMode = 3;
    example.showFrameRate = 1;
    example.showClock = 0;
    example.largeClock = 0;
    example.showCalendar = 0;
    return example;
}

// Every byte that a stream in text mode would change on the way to the disk
// or back: line feed, carriage return and the end-of-file mark 0x1A.
Settings LineEndBytes()
{
    Settings settings;
    settings.exitOnMouseMove = 0x0d;
    settings.displayMode = 0x0a1a0d0a;
    settings.showFrameRate = 0x0a;
    settings.showClock = 0x0d;
    settings.analogClock = 0x1a;
    settings.clock24Hour = 0x0a;
    settings.largeClock = 0x0d;
    settings.showCalendar = 0x0a;
    settings.calendarRus = 0x1a;
    return settings;
}

// Every build writes the settings file with the bytes of the fixture files
// beside this test, and reads them back as written: the Linux and the
// Windows build are held to the same bytes.
TEST(SettingsFileBytes, EveryBuildWritesAndReadsTheFixturesBytes)
{
    struct Case {
        const char* fixture;
        Settings settings;
    };
    const Case cases[] = {
        {"example-choices.cfg", ExampleChoices()},
        {"line-end-bytes.cfg", LineEndBytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string fixture = ReadFileBytes(std::string(TARNWOOD_SOURCE_DIR) + "/tests/app/settings/fixtures/"
                                                  + c.fixture);
        ASSERT_EQ(fixture.size(), 28u);
        EXPECT_EQ(EncodeSettings(c.settings), fixture);

        TempDir dir;
        const std::string path = dir.File("velquist_Tarnwood_cfg");
        EXPECT_EQ(WriteSettingsFile(path, c.settings).Text(), "");
        EXPECT_EQ(ReadFileBytes(path), fixture);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"velquist_Tarnwood_cfg"});
        const SettingsFileRead read = ReadSettingsFile(path);
        EXPECT_TRUE(read.exists);
        EXPECT_EQ(read.settings, c.settings);
    }
}

}
}
