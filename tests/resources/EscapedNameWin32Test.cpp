#include "resources/EscapedName.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

// On Windows a backslash separates folders: a path is shown as its user
// types it, while a name (an archive entry's) still shows it escaped.
TEST(EscapedPath, WindowsSeparatorsAreKeptAndEverythingElseEscaped)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Users\\me\\scene.pak", "C:\\Users\\me\\scene.pak"},
        {"\\\\server\\share\\a.pak", "\\\\server\\share\\a.pak"},
        {"C:\\mixed/slashes\\", "C:\\mixed/slashes\\"},
        {"relative\\..\\up", "relative\\..\\up"},
        {"C:\\line\nbreak\\tab\there", "C:\\line\\nbreak\\tab\\there"},
        {"C:\\\x1b[2J\\caf\xc3\xa9\\\xe9", "C:\\\\x1b[2J\\caf\xc3\xa9\\\\xe9"},
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(EscapedPath(raw), shown) << shown;
    EXPECT_EQ(EscapedName("C:\\Users"), "C:\\\\Users");
}

}
}
