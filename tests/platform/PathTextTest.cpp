/*
 * Tests the path text helpers on every platform. FolderOf and FileNameOf split a path at its last
 * slash, ProgramNameOf keeps only the file name, and SplitText cuts text at a separator while
 * keeping empty parts.
 */
#include "platform/PathText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwood {
namespace {

TEST(PathText, FolderAndFileNameSplitAtTheLastSlash)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* fileName;
    };
    // An empty path gives folder "." and an empty name. "a//b" gives folder "a/", because only the
    // last slash is dropped.
    const Case cases[] = {
        {"/etc/xdg/velquist_Tarnwood_cfg", "/etc/xdg", "velquist_Tarnwood_cfg"},
        {"/cfg", "/", "cfg"},
        {"cfg", ".", "cfg"},
        {"", ".", ""},
        {"dir/", "dir", ""},
        {"a//b", "a/", "b"},
        {"out/x_", "out", "x_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.fileName);
    }
}

// Cases that read alike on every platform; the ".exe" and backslash ones
// are in each platform's own test.
TEST(PathText, AProgramIsNamedByItsFileName)
{
    // A trailing slash leaves no file name, so "dir/" names no program.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/games/Tarnwood", "Tarnwood"},      {"config", "config"}, {"./tools/tarnwood-pak", "tarnwood-pak"},
        {"/system/Tarnwood.scr", "Tarnwood.scr"}, {"dir/", ""},         {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ProgramNameOf(path), name) << path;
}

TEST(PathText, SplitTextKeepsEmptyParts)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ(SplitText("/etc/xdg:/opt/xdg", ':'), (Parts{"/etc/xdg", "/opt/xdg"}));
    // Three separators give four parts, including empty ones between and after them.
    EXPECT_EQ(SplitText("a::b:", ':'), (Parts{"a", "", "b", ""}));
    EXPECT_EQ(SplitText("", '/'), (Parts{""}));
    EXPECT_EQ(SplitText("Software\\Velquist", '\\'), (Parts{"Software", "Velquist"}));
}

}
}
