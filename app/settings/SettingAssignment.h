#pragma once

#include "app/settings/Settings.h"
#include "platform/Problem.h"

#include <string>
#include <vector>

namespace tarnwood {

// Applies one NAME=VALUE to `settings`. On refusal leaves `settings`
// unchanged and returns one line without a program prefix, pointing to
// `configName --help` (the settings program as it is invoked) for the names
// and values.
// Names are those of kSettingFields (case-sensitive); the value is read as the
// setting's kind says: flags take on/off/1/0 (any case); displayMode takes a
// table index, "desktop" or a size of the table such as 1024x768.
Problem ApplySettingAssignment(const std::string& assignment, Settings& settings, const std::string& configName);

// Every setting of `settings` as NAME=VALUE, in the order of kSettingFields,
// such that applying them all gives a record of the same meaning: a flag byte
// other than 0 is given as on, and a display mode outside the table as 0, the
// desktop mode that it stands for.
std::vector<std::string> SettingAssignments(const Settings& settings);

}
