#pragma once

#include "platform/LaunchProgram.h"
#include "platform/RegistryString.h"
#include "support/LaunchProbeWin32.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <windows.h>

namespace tarnwood::test {

inline const char* const kInstallKey = "Software\\Velquist\\Tarnwood\\Settings";

// The install directory's registry value for one test: the test sets it as
// it needs, and the value the machine had is put back afterwards (Wine runs
// the tests with the right to change HKEY_LOCAL_MACHINE).
class InstallValue : public ::testing::Test {
protected:
    void SetUp() override
    {
        const RegistryString before(kInstallKey, "Path");
        if (before.HasValue())
            saved = before.Text();
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        if (saved)
            SetText(*saved);
        else
            Remove();
        RegCloseKey(key);
    }

    void SetText(const std::string& text)
    {
        ASSERT_EQ(RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }
    void SetNumber(DWORD number)
    {
        ASSERT_EQ(RegSetValueExA(key, "Path", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
                  ERROR_SUCCESS);
    }
    void Remove() { RegDeleteValueA(key, "Path"); }

    // The install directory as a fresh program sees it.
    static std::string SeenByAProgram()
    {
        LaunchProbe probe;
        const Problem notStarted = StartProgram(LaunchProbe::Path(), true);
        EXPECT_EQ(notStarted.Text(), "");
        return probe.Record()["install"];
    }

    HKEY key = nullptr;
    std::optional<std::string> saved;
};

}
