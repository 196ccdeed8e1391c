#pragma once

#include "app/settings/Settings.h"
#include "content/OverlaySettings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace tarnwood {

// How a setting's value is given on a command line and shown to people.
enum class SettingKind {
    // A byte: 0 off, anything else on. Given as on, off, 1 or 0 in any case.
    Flag,
    // An int32 row of kVideoModes. Given as the row's index, "desktop" for
    // row 0, or a size the table holds such as 1024x768, in any case.
    DisplayMode,
};

// One setting: where it lives in the record and in the file, and what it
// means to the people who choose it.
struct SettingField {
    // The name on command lines and in listings; case-sensitive.
    const char* name;
    SettingKind kind;
    // The record's field. Its type is also the setting's size in the file:
    // one byte, or a little-endian int32.
    std::variant<std::uint8_t Settings::*, std::int32_t Settings::*> field;
    // Where its bytes begin in the fixed part of the file, the part after the
    // two reserved texts.
    std::size_t position;
    // One line of plain words for config --help.
    const char* meaning;
    // The label of the dialog's own control for it, with its mnemonic;
    // nullptr when the dialog sets it through a choice it makes together with
    // other settings (the clock's and the calendar's variants).
    const char* dialogLabel = nullptr;
    // The scene builder's flag that follows it; nullptr when the scene
    // builder does not read it.
    using OverlayFlag = bool OverlaySettings::*;
    OverlayFlag overlay = nullptr;

    constexpr std::size_t Size() const { return field.index() == 0 ? 1 : 4; }

    // The field's value, a flag's byte as it is (0 to 255).
    std::int32_t Get(const Settings& settings) const;
    // Stores `value` in the field; a flag keeps its low byte.
    void Set(Settings& settings, std::int32_t value) const;
    // Takes the field from its bytes in `fixedPart`.
    void Load(Settings& settings, const std::uint8_t* fixedPart) const;
    // Puts the field's bytes into `fixedPart`.
    void Store(const Settings& settings, std::uint8_t* fixedPart) const;
};

// The file's header before the fixed part: the layout marker (int32), then
// this many reserved texts, each an int32 length and its bytes (written
// empty, read past).
inline constexpr std::int32_t kSettingsLayoutMarker = 1;
inline constexpr int kSettingsReservedTexts = 2;

// Where the reserved int32 of the fixed part lies: read past, written as 0.
inline constexpr std::size_t kReservedNumberPosition = 1;

// Every setting, in the order in which config lists and explains them and the
// dialog shows its own controls. A new setting is a field of Settings with
// its default and a row here; the file's fixed part grows to hold it.
inline constexpr SettingField kSettingFields[] = {
    {.name = "showFrameRate",
     .kind = SettingKind::Flag,
     .field = &Settings::showFrameRate,
     .position = 9,
     .meaning = "show the frame rate in the top-left corner",
     .dialogLabel = "Show the _frame rate",
     .overlay = &OverlaySettings::showFrameRate},
    {.name = "showClock",
     .kind = SettingKind::Flag,
     .field = &Settings::showClock,
     .position = 10,
     .meaning = "show the clock in the bottom-right corner",
     .overlay = &OverlaySettings::showClock},
    {.name = "analogClock",
     .kind = SettingKind::Flag,
     .field = &Settings::analogClock,
     .position = 11,
     .meaning = "clock with dial and hands instead of digits",
     .overlay = &OverlaySettings::analogClock},
    {.name = "clock24Hour",
     .kind = SettingKind::Flag,
     .field = &Settings::clock24Hour,
     .position = 12,
     .meaning = "digital clock in 24-hour form instead of 12-hour",
     .overlay = &OverlaySettings::clock24Hour},
    {.name = "largeClock",
     .kind = SettingKind::Flag,
     .field = &Settings::largeClock,
     .position = 13,
     .meaning = "draw the clock larger",
     .overlay = &OverlaySettings::largeClock},
    {.name = "showCalendar",
     .kind = SettingKind::Flag,
     .field = &Settings::showCalendar,
     .position = 14,
     .meaning = "show the calendar page in the top-right corner",
     .overlay = &OverlaySettings::showCalendar},
    {.name = "calendarRus",
     .kind = SettingKind::Flag,
     .field = &Settings::calendarRus,
     .position = 15,
     .meaning = "calendar with weeks starting on Monday",
     .overlay = &OverlaySettings::calendarRus},
    {.name = "exitOnMouseMove",
     .kind = SettingKind::Flag,
     .field = &Settings::exitOnMouseMove,
     .position = 0,
     .meaning = "moving the mouse ends the screensaver",
     .dialogLabel = "End when the mouse mo_ves"},
    {.name = "displayMode",
     .kind = SettingKind::DisplayMode,
     .field = &Settings::displayMode,
     .position = 5,
     .meaning = "screen size: 0 or desktop for the desktop's own mode, or one of",
     .dialogLabel = "Screen _resolution:"},
};

// The fixed part's size in bytes, enough for the reserved number and every
// setting: 16 (a complete file with empty reserved texts is 28 bytes long).
inline constexpr std::size_t kSettingsFixedPartSize = [] {
    std::size_t size = kReservedNumberPosition + 4;
    for (const SettingField& setting : kSettingFields)
        size = setting.position + setting.Size() > size ? setting.position + setting.Size() : size;
    return size;
}();

// The row called `name` (case-sensitive); nullptr when there is none.
const SettingField* FindSetting(const std::string& name);

}
