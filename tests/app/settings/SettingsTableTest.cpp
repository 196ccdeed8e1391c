#include "app/settings/SettingsTable.h"
#include "app/settings/SettingAssignment.h"
#include "app/settings/SettingsWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tarnwood {
namespace {

Settings ReadBack(const std::string& bytes)
{
    std::istringstream in(bytes, std::ios::binary);
    return Settings(in);
}

// Values of a setting other than its default, including ones no writer of
// ours produces but a file may hold.
std::vector<std::int32_t> OtherValues(const SettingField& setting)
{
    const std::int32_t byDefault = setting.Get(Settings());
    std::vector<std::int32_t> values;
    const std::vector<std::int32_t> candidates = setting.kind == SettingKind::Flag
        ? std::vector<std::int32_t>{0, 1, 2, 255}
        : std::vector<std::int32_t>{0, 1, kVideoModeCount - 1, kVideoModeCount, -1, 0x12345678};
    for (std::int32_t value : candidates)
        if (value != byDefault)
            values.push_back(value);
    return values;
}

// What a value means: a flag is on or off, a mode outside the table is the
// desktop mode of row 0.
std::int32_t Meaning(const SettingField& setting, std::int32_t value)
{
    if (setting.kind == SettingKind::Flag)
        return value != 0 ? 1 : 0;
    return value >= 0 && value < kVideoModeCount ? value : 0;
}

// Each setting changes only its own bytes of the file, reads back as written,
// and its command-line form (as the dialog's preview passes it on) sets it to
// the same meaning, whatever the other settings hold.
TEST(SettingsTable, EverySettingKeepsItsBytesAndSurvivesTheFileAndTheCommandLine)
{
    const std::string defaults = EncodeSettings(Settings());
    const std::size_t fixedStart = defaults.size() - kSettingsFixedPartSize;
    for (const SettingField& setting : kSettingFields) {
        for (std::int32_t value : OtherValues(setting)) {
            SCOPED_TRACE(std::string(setting.name) + " = " + std::to_string(value));
            Settings changed;
            setting.Set(changed, value);
            const std::string bytes = EncodeSettings(changed);
            ASSERT_EQ(bytes.size(), defaults.size());
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const bool own = i >= fixedStart + setting.position && i < fixedStart + setting.position + setting.Size();
                if (!own)
                    EXPECT_EQ(bytes[i], defaults[i]) << "byte " << i << " belongs to another setting";
            }
            EXPECT_NE(bytes, defaults);
            EXPECT_EQ(ReadBack(bytes), changed);

            // Start from every other setting changed too, so that an
            // assignment that touched the wrong field would show.
            Settings target;
            for (const SettingField& other : kSettingFields)
                other.Set(target, other.kind == SettingKind::Flag ? (other.Get(target) != 0 ? 0 : 1) : 5);
            for (const std::string& assignment : SettingAssignments(changed))
                ASSERT_EQ(ApplySettingAssignment(assignment, target, "config").Text(), "") << assignment;
            for (const SettingField& other : kSettingFields)
                EXPECT_EQ(other.Get(target), Meaning(other, other.Get(changed))) << other.name;
        }
    }
}

}
}
