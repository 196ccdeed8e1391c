#include "resources/EscapedName.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

// On Linux a backslash is part of a name, and a path is shown as a name is.
TEST(EscapedPath, ABackslashInALinuxPathIsACharacterAndEscaped)
{
    for (const char* path : {"/tmp/back\\slash", "C:\\Users\\me", "/a/line\nbreak\x7f"})
        EXPECT_EQ(EscapedPath(path), EscapedName(path)) << path;
    EXPECT_EQ(EscapedPath("/tmp/back\\slash"), "/tmp/back\\\\slash");
}

}
}
