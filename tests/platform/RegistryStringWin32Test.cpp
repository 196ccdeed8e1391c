#include "platform/RegistryString.h"

#include "platform/ExecutableFile.h"
#include "platform/LaunchProgram.h"
#include "support/InstallValueWin32.h"
#include "support/LaunchProbeWin32.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <windows.h>

namespace tarnwood {
namespace {

using test::InstallValue;
using test::LaunchProbe;

TEST_F(InstallValue, ValueIsReadAsStoredUpToItsNul)
{
    SetText("C:\\Program Files\\Tarnwood\\");
    const RegistryString path(test::kInstallKey, "Path");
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
    const RegistryString missingValue(test::kInstallKey, "Path");
    EXPECT_FALSE(missingValue.HasValue());
    EXPECT_FALSE(missingValue.Unreadable());
    const RegistryString missingKey("Software\\Velquist\\Tarnwood\\NoSuchSection", "Path");
    EXPECT_FALSE(missingKey.HasValue());
    EXPECT_FALSE(missingKey.Unreadable());

    SetNumber(42);
    const RegistryString number(test::kInstallKey, "Path");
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
