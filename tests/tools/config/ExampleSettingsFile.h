/*
 * Test helpers for settings files: an example encoded settings file, a reader that turns a path
 * into Settings, and a check that two Settings encode to the same bytes.
 */
#pragma once

#include "app/settings/Settings.h"
#include "app/settings/SettingsWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tarnwood::test {

// The example settings file: exitOnMouseMove on, 1024 x 768, only the frame
// rate shown.
inline const std::string kExampleFile{"\x01\x00\x00\x00"
                                      "\x00\x00\x00\x00"
                                      "\x00\x00\x00\x00"
                                      "\x01"
                                      "\x00\x00\x00\x00"
                                      "\x03\x00\x00\x00"
                                      "\x01\x00\x00\x00\x00\x00\x00",
                                      28};

inline Settings ReadSettings(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives default Settings rather than failing, so a missing file
    // reads as the defaults.
    return in ? Settings(in) : Settings();
}

inline void ExpectSameSettings(const Settings& actual, const Settings& expected)
{
    // Comparing the encodings checks every encoded field at once, without naming each one.
    EXPECT_EQ(EncodeSettings(actual), EncodeSettings(expected));
}

}
