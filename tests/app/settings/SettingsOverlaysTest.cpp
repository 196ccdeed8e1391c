/*
 * Checks that Settings::Overlays maps each byte field of Settings to its own flag in
 * OverlaySettings, with any non-zero byte meaning on. The table pairs a pointer to the byte member
 * with a pointer to the flag member, so one loop covers all seven settings. Turning on only one
 * byte at a time also shows that no other flag moves with it.
 */
#include "app/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarnwood {
namespace {

// Each byte of the settings file drives its own overlay flag, and every byte
// but 0 means on, as the file's format has it.
TEST(SettingsOverlays, EachFlagComesFromItsOwnByteAndAnyNonZeroByteIsOn)
{
    using Byte = std::uint8_t Settings::*;
    using Flag = bool OverlaySettings::*;
    struct Case {
        const char* name;
        Byte byte;
        Flag flag;
    };
    const Case cases[] = {
        {"showCalendar", &Settings::showCalendar, &OverlaySettings::showCalendar},
        {"calendarRus", &Settings::calendarRus, &OverlaySettings::calendarRus},
        {"showFrameRate", &Settings::showFrameRate, &OverlaySettings::showFrameRate},
        {"showClock", &Settings::showClock, &OverlaySettings::showClock},
        {"analogClock", &Settings::analogClock, &OverlaySettings::analogClock},
        {"clock24Hour", &Settings::clock24Hour, &OverlaySettings::clock24Hour},
        {"largeClock", &Settings::largeClock, &OverlaySettings::largeClock},
    };
    // Clearing every byte must give an OverlaySettings equal to a value-initialized one.
    Settings allOff;
    for (const Case& c : cases)
        allOff.*c.byte = 0;
    EXPECT_EQ(allOff.Overlays(), OverlaySettings{});

    for (const Case& c : cases) {
        // 2 and 255 check that any non-zero byte counts as on, not just 1.
        for (const std::uint8_t value : {1, 2, 255}) {
            Settings settings = allOff;
            settings.*c.byte = value;
            OverlaySettings expected;
            expected.*c.flag = true;
            EXPECT_EQ(settings.Overlays(), expected) << c.name << " = " << static_cast<int>(value);
        }
    }
}

}
}
