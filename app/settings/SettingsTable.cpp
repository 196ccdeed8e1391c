/*
 * Checks at compile time that each row of kSettingFields owns its own bytes of the fixed part,
 * apart from the reserved number, and has a distinct name. It then moves each row's value between
 * a Settings record and the fixed part's bytes. Get and Set pick the byte or int32 member held in
 * the row's variant, and Load and Store build on them at the row's position. FindSetting looks a
 * row up by its exact name.
 */
#include "app/settings/SettingsTable.h"

#include "resources/LittleEndian.h"

#include <string_view>

namespace tarnwood {

namespace {

// A row whose bytes overlapped another's, or the reserved number, would make
// two settings change together in the file.
consteval bool EveryByteHasOneOwner()
{
    // The array is sized by kSettingsFixedPartSize, which is computed to reach the end of every
    // row, so each index below stays in range: the reserved number marks 1 to 4, exitOnMouseMove
    // marks 0, and displayMode marks 5 to 8.
    bool taken[kSettingsFixedPartSize] = {};
    for (std::size_t i = 0; i < 4; ++i)
        taken[kReservedNumberPosition + i] = true;
    for (const SettingField& setting : kSettingFields) {
        for (std::size_t i = setting.position; i < setting.position + setting.Size(); ++i) {
            // Returning false from a consteval function makes the static_assert below fail the
            // build.
            if (taken[i])
                return false;
            taken[i] = true;
        }
    }
    return true;
}
static_assert(EveryByteHasOneOwner(), "two settings share bytes of the settings file");

consteval bool NamesDiffer()
{
    for (const SettingField& a : kSettingFields)
        for (const SettingField& b : kSettingFields)
            if (&a != &b && std::string_view(a.name) == std::string_view(b.name))
                return false;
    return true;
}
static_assert(NamesDiffer(), "two settings have the same name");

}

std::int32_t SettingField::Get(const Settings& settings) const
{
    // get_if gives null when the variant holds the int32 member, so only byte fields take this
    // path.
    if (const auto* byte = std::get_if<std::uint8_t Settings::*>(&field))
        return settings.**byte;
    return settings.*std::get<std::int32_t Settings::*>(field);
}

void SettingField::Set(Settings& settings, std::int32_t value) const
{
    if (const auto* byte = std::get_if<std::uint8_t Settings::*>(&field))
        settings.** byte = static_cast<std::uint8_t>(value);
    else
        settings.*std::get<std::int32_t Settings::*>(field) = value;
}

void SettingField::Load(Settings& settings, const std::uint8_t* fixedPart) const
{
    const std::uint8_t* bytes = fixedPart + position;
    // Size follows the variant's index, so a byte row reads bytes[0] and an int32 row reads four
    // little-endian bytes.
    Set(settings, Size() == 1 ? bytes[0] : ReadI32LE(bytes));
}

void SettingField::Store(const Settings& settings, std::uint8_t* fixedPart) const
{
    std::uint8_t* bytes = fixedPart + position;
    // A flag keeps only its low byte, while an int32 goes out as its bit pattern, so -1 is written
    // as FF FF FF FF.
    if (Size() == 1)
        bytes[0] = static_cast<std::uint8_t>(Get(settings));
    else
        WriteU32LE(bytes, static_cast<std::uint32_t>(Get(settings)));
}

const SettingField* FindSetting(const std::string& name)
{
    for (const SettingField& setting : kSettingFields)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

}
