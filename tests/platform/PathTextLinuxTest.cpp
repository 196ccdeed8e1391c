#include "platform/PathText.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

// On Linux a backslash and ".exe" are parts of a name like any other.
TEST(PathText, BackslashesAndExeArePartOfALinuxName)
{
    EXPECT_EQ(FolderOf("C:\\Users\\me"), ".");
    EXPECT_EQ(FileNameOf("dir/back\\slash"), "back\\slash");
    EXPECT_EQ(RootLength("C:\\cfg"), 0u);
    EXPECT_EQ(ProgramNameOf("/opt/bin/config.exe"), "config.exe");
    EXPECT_EQ(ProgramNameOf("Z:\\work\\config.exe"), "Z:\\work\\config.exe");
}

}
}
