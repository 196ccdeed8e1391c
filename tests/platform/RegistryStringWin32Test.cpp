#include "platform/RegistryString.h"

#include "LaunchProbeWin32.h"
#include "platform/ExecutableFile.h"
#include "platform/LaunchProgram.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <windows.h>

namespace tarnwood {
namespace {

using test::LaunchProbe;

const char* const kKey = "Software\\Velquist\\Tarnwood\\Settings";

// The install directory's registry value for one test: the test sets it as
// it needs, and the value the machine had is put back afterwards (Wine runs
// the tests with the right to change HKEY_LOCAL_MACHINE).
class InstallValue : public ::testing::Test {
protected:
    void SetUp() override
    {
        const RegistryString before(kKey, "Path");
        if (before.HasValue())
            saved = before.Text();
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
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

TEST_F(InstallValue, ValueIsReadAsStoredUpToItsNul)
{
    SetText("C:\\Program Files\\Tarnwood\\");
    const RegistryString path(kKey, "Path");
    EXPECT_TRUE(path.HasValue());
    EXPECT_EQ(path.Text(), "C:\\Program Files\\Tarnwood\\");
    EXPECT_EQ(path.Join("main.pak"), "C:\\Program Files\\Tarnwood\\main.pak");
    EXPECT_FALSE(path.Unreadable());
}

// A missing value or key is no value, and not reported; a value that is not
// a text is no value either, and named.
TEST_F(InstallValue, MissingOrNonTextValueLeavesNoValue)
{
    Remove();
    const RegistryString missingValue(kKey, "Path");
    EXPECT_FALSE(missingValue.HasValue());
    EXPECT_FALSE(missingValue.Unreadable());
    const RegistryString missingKey("Software\\Velquist\\Tarnwood\\NoSuchSection", "Path");
    EXPECT_FALSE(missingKey.HasValue());
    EXPECT_FALSE(missingKey.Unreadable());

    SetNumber(42);
    const RegistryString number(kKey, "Path");
    EXPECT_FALSE(number.HasValue());
    EXPECT_EQ(number.Unreadable().Text(),
              "cannot read HKEY_LOCAL_MACHINE\\Software\\Velquist\\Tarnwood\\Settings\\Path: it is not a text value");
}

// The install directory always ends with a backslash, and without a value
// (or with an empty one) it is the folder of the program's own file.
TEST_F(InstallValue, InstallDirectoryEndsWithABackslashAndDefaultsToTheProgramsFolder)
{
    const std::string programFolder = FolderOf(LaunchProbe::Path()) + "\\";
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::string expected;
    };
    const Case cases[] = {
        {"with its backslash", "C:\\Tarnwood\\", "C:\\Tarnwood\\"},
        {"without one", "C:\\Tarnwood", "C:\\Tarnwood\\"},
        {"ending in a slash", "C:/Tarnwood/", "C:/Tarnwood/"},
        {"empty", "", programFolder},
        {"missing", std::nullopt, programFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value)
            SetText(*c.value);
        else
            Remove();
        EXPECT_EQ(SeenByAProgram(), c.expected);
    }
}

}
}
