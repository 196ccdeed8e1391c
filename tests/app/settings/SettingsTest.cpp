/*
 * Tests the Settings stream constructor against byte strings built by test::File. The cases cover
 * defaults, a complete file, layout markers other than 1, reserved texts that shift later fields,
 * truncation, bad text lengths, display modes outside the table and random bytes. In each case the
 * fields that are never reached keep their defaults. Read wraps the bytes in an in-memory stream
 * so each case needs no file.
 */
#include "app/settings/Settings.h"

#include "SettingsFileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

namespace tarnwood {
namespace {

using test::File;
using test::PutInt32;

// Binary mode keeps every byte as it is, with no newline translation.
Settings Read(const std::string& bytes)
{
    std::istringstream in(bytes, std::ios::binary);
    return Settings(in);
}

TEST(Settings, DefaultsShowDigitalTwelveHourLargeClockAndSundayCalendarOnDesktopMode)
{
    Settings s;
    EXPECT_EQ(s.showFrameRate, 0);
    EXPECT_EQ(s.showClock, 1);
    EXPECT_EQ(s.analogClock, 0);
    EXPECT_EQ(s.clock24Hour, 0);
    EXPECT_EQ(s.largeClock, 1);
    EXPECT_EQ(s.showCalendar, 1);
    EXPECT_EQ(s.calendarRus, 0);
    EXPECT_EQ(s.exitOnMouseMove, 0);
    EXPECT_EQ(s.displayMode, 0);
    EXPECT_EQ(s.ModeWidth(), 0);
    EXPECT_EQ(s.ModeHeight(), 0);
    EXPECT_EQ(s.ModeDepth(), 0);
}

TEST(Settings, TwentyEightByteExampleSelects1024x768AndOnlyTheFrameRate)
{
    const std::string bytes = File(1, "", "", 1, 3, std::string("\x01\x00\x00\x00\x00\x00\x00", 7));
    // Pins the total size that File produces for empty reserved texts, so the later offsets hold.
    ASSERT_EQ(bytes.size(), 28u);
    Settings s = Read(bytes);
    EXPECT_EQ(s.exitOnMouseMove, 1);
    EXPECT_EQ(s.displayMode, 3);
    EXPECT_EQ(s.ModeWidth(), 1024);
    EXPECT_EQ(s.ModeHeight(), 768);
    EXPECT_EQ(s.ModeDepth(), 32);
    EXPECT_EQ(s.showFrameRate, 1);
    EXPECT_EQ(s.showClock, 0);
    EXPECT_EQ(s.largeClock, 0);
    EXPECT_EQ(s.showCalendar, 0);
}

TEST(Settings, OtherLayoutMarkersKeepEveryDefault)
{
    // Only marker 1 is read; with 0, 2 or -1, even non-zero flag bytes leave every default in
    // place.
    for (std::int32_t marker : {0, 2, -1}) {
        Settings s = Read(File(marker, "", "", 1, 3, std::string(7, '\x07')));
        EXPECT_EQ(s, Settings()) << "marker " << marker;
    }
}

TEST(Settings, ReservedTextsShiftLaterFieldsAndTheirContentNeverMatters)
{
    const std::string bytes = File(1, "\x01\x02\x03\x04\x05", std::string("\xff\x00\x03\x01\x01\x01\x01", 7), 1, 5,
                                   std::string("\x00\x01\x01\x01\x00\x01\x01", 7));
    // Twelve bytes longer than the 28-byte file, the lengths of the two reserved texts, so every
    // later field moves back by that much.
    ASSERT_EQ(bytes.size(), 40u);
    Settings s = Read(bytes);
    EXPECT_EQ(s.exitOnMouseMove, 1);
    EXPECT_EQ(s.ModeWidth(), 1280);
    EXPECT_EQ(s.ModeHeight(), 800);
    EXPECT_EQ(s.showFrameRate, 0);
    EXPECT_EQ(s.analogClock, 1);
    EXPECT_EQ(s.clock24Hour, 1);
    EXPECT_EQ(s.largeClock, 0);
    EXPECT_EQ(s.calendarRus, 1);
}

// Per this test, exitOnMouseMove is complete after 13 bytes and displayMode after 21, and each
// flag takes one byte after that. For example, a 23-byte cut reads two flags, so showFrameRate and
// showClock become 0 while the rest keep their defaults.
TEST(Settings, TruncatedFileKeepsDefaultsOfEveryFieldNotYetRead)
{
    const std::string full = File(1, "", "", 1, 3, std::string(7, '\x00'));
    for (std::size_t length = 0; length < full.size(); ++length) {
        Settings s = Read(full.substr(0, length));
        Settings expected;
        if (length >= 13)
            expected.exitOnMouseMove = 1;
        if (length >= 21)
            expected.displayMode = 3;
        const std::size_t flagsRead = length > 21 ? length - 21 : 0;
        // Listed in file order; the first flagsRead entries are the ones the cut file reaches.
        std::uint8_t* flags[] = {&expected.showFrameRate, &expected.showClock,  &expected.analogClock,
                                 &expected.clock24Hour,   &expected.largeClock, &expected.showCalendar,
                                 &expected.calendarRus};
        for (std::size_t i = 0; i < flagsRead; ++i)
            *flags[i] = 0;
        EXPECT_EQ(s, expected) << "file cut to " << length << " bytes";
    }
}

TEST(Settings, BadTextLengthsStopReadingWithDefaults)
{
    std::string negative;
    PutInt32(negative, 1);
    // A negative text length must stop reading before any field is taken.
    PutInt32(negative, -5);
    negative += std::string(40, '\x01');
    EXPECT_EQ(Read(negative), Settings());

    std::string pastEnd;
    PutInt32(pastEnd, 1);
    PutInt32(pastEnd, 0);
    // A length far beyond the remaining bytes must also stop reading rather than skip past the
    // end.
    PutInt32(pastEnd, 0x7FFFFFFF);
    pastEnd += std::string(40, '\x01');
    EXPECT_EQ(Read(pastEnd), Settings());
}

TEST(Settings, DisplayModeOutsideTheTableSelectsTheDesktopMode)
{
    // Includes the lowest int32 value. displayMode keeps the raw number, but all three mode
    // lookups give row 0's zeros.
    for (std::int32_t mode : {-1, 10, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000)}) {
        Settings s = Read(File(1, "", "", 0, mode, std::string(7, '\x01')));
        EXPECT_EQ(s.displayMode, mode);
        EXPECT_EQ(s.ModeWidth(), 0);
        EXPECT_EQ(s.ModeHeight(), 0);
        EXPECT_EQ(s.ModeDepth(), 0);
    }
}

TEST(Settings, EveryTableRowIsReachable)
{
    // The expected contents of all kVideoModeCount rows, indexed by displayMode.
    const VideoMode expected[] = {{0, 0, 0},        {640, 480, 32},  {800, 600, 32},  {1024, 768, 32},
                                  {1152, 864, 32},  {1280, 800, 32}, {1280, 960, 32}, {1280, 1024, 32},
                                  {1400, 1050, 32}, {1600, 1200, 32}};
    for (int i = 0; i < kVideoModeCount; ++i) {
        Settings s;
        s.displayMode = i;
        EXPECT_EQ(s.ModeWidth(), expected[i].width) << i;
        EXPECT_EQ(s.ModeHeight(), expected[i].height) << i;
        EXPECT_EQ(s.ModeDepth(), expected[i].depth) << i;
    }
}

TEST(Settings, RandomBytesNeverCrashAndAMissingFileGivesDefaults)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 2000; ++round) {
        // Lengths are 0 to 63 bytes; the fixed seed makes every run feed the same inputs.
        std::string bytes(rng() % 64, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        // Even rounds force marker 1 so parsing runs into the later fields; other rounds mostly
        // carry a random marker.
        const bool layoutOne = round % 2 == 0 && bytes.size() >= 4;
        if (layoutOne)
            bytes[0] = 1, bytes[1] = bytes[2] = bytes[3] = 0;
        const bool otherLayout = bytes.size() >= 4 && (bytes[0] != 1 || bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0);
        Settings s = Read(bytes);
        // Defaults are only asserted for short input or a marker other than 1; marker-1 input only
        // has to be read without crashing.
        if (otherLayout || bytes.size() < 4)
            EXPECT_EQ(s, Settings()) << "round " << round;
    }
    test::TempDir dir;
    // A missing file gives defaults, is marked as not existing, and is not counted as unreadable.
    const SettingsFileRead absent = ReadSettingsFile(dir.File("absent"));
    EXPECT_EQ(absent.settings, Settings());
    EXPECT_FALSE(absent.exists);
    EXPECT_FALSE(absent.Unreadable());
}

}
}
