/*
 * Turns NAME=VALUE text into settings and back. ApplySettingAssignment splits the text at its
 * first '=', looks the name up with FindSetting, reads the value by the row's kind through
 * ParseValue and stores it with the row's Set. When the value is refused, RefusedValue words the
 * line instead. SettingAssignments goes the other way, writing each row of kSettingFields through
 * AssignedText so that applying its output gives back settings of the same meaning.
 */
#include "app/settings/SettingAssignment.h"

#include "app/settings/SettingsTable.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace tarnwood {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::uint8_t> ParseFlag(const std::string& value)
{
    // Flags are matched without regard to case, so "ON", "On" and "1" all give 1; anything else,
    // such as "yes", is refused.
    const std::string lower = Lower(value);
    if (lower == "on" || lower == "1")
        return 1;
    if (lower == "off" || lower == "0")
        return 0;
    return std::nullopt;
}

// A row of the mode table: its index (one digit), "desktop", or a size such
// as 1024x768 that the table holds.
std::optional<std::int32_t> ParseDisplayMode(const std::string& value)
{
    const std::string lower = Lower(value);
    if (lower == "desktop")
        return 0;
    // With ten rows every single digit is an index, so "3" gives 3; "12" is longer than one
    // character and is only matched as a size.
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] < '0' + kVideoModeCount)
        return lower[0] - '0';
    // The search starts at row 1 because row 0 holds zeros and would match "0x0"; for example
    // "1024x768" matches row 3.
    for (int index = 1; index < kVideoModeCount; ++index) {
        const VideoMode& mode = kVideoModes[index];
        if (lower == std::to_string(mode.width) + "x" + std::to_string(mode.height))
            return index;
    }
    return std::nullopt;
}

// The value of `text` for a setting of `kind`; nothing when it is not one.
std::optional<std::int32_t> ParseValue(SettingKind kind, const std::string& text)
{
    switch (kind) {
    case SettingKind::Flag:
        return ParseFlag(text);
    case SettingKind::DisplayMode:
        return ParseDisplayMode(text);
    }
    // Reached only for a kind that the switch does not name.
    return std::nullopt;
}

// Why `text` is refused for `setting`, in one line.
std::string RefusedValue(const SettingField& setting, const std::string& text, const std::string& configName)
{
    switch (setting.kind) {
    case SettingKind::Flag:
        return "'" + text + "' is not a value for " + setting.name + "; use on or off.";
    case SettingKind::DisplayMode:
        return "'" + text + "' is not a display mode; use 0 to " + std::to_string(kVideoModeCount - 1)
            + ", desktop, or a size from the table (see " + configName + " --help).";
    }
    return {};
}

// `value` as a command line gives it; see SettingAssignments.
std::string AssignedText(const SettingField& setting, std::int32_t value)
{
    switch (setting.kind) {
    case SettingKind::Flag:
        return value != 0 ? "on" : "off";
    case SettingKind::DisplayMode:
        // A mode outside the table is written as 0, the desktop row that Settings::Mode also falls
        // back to, so the written text keeps the mode's meaning.
        return std::to_string(value >= 0 && value < kVideoModeCount ? value : 0);
    }
    return {};
}

}

Problem ApplySettingAssignment(const std::string& assignment, Settings& settings, const std::string& configName)
{
    // Only the first '=' divides, so "a=b=c" gives the name "a" and the value "b=c".
    const std::string::size_type equals = assignment.find('=');
    if (equals == std::string::npos)
        return Problem("'" + assignment + "' is not of the form NAME=VALUE.");
    const std::string name = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    const SettingField* setting = FindSetting(name);
    if (setting == nullptr)
        return Problem("there is no setting called '" + name + "' (names are case-sensitive; see " + configName
                       + " --help).");
    const std::optional<std::int32_t> value = ParseValue(setting->kind, text);
    if (!value)
        return Problem(RefusedValue(*setting, text, configName));
    setting->Set(settings, *value);
    return {};
}

std::vector<std::string> SettingAssignments(const Settings& settings)
{
    std::vector<std::string> assignments;
    // The assignments come out in table order, one for every row.
    for (const SettingField& setting : kSettingFields)
        assignments.push_back(std::string(setting.name) + "=" + AssignedText(setting, setting.Get(settings)));
    return assignments;
}

}
