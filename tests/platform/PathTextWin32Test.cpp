/*
 * Tests the Windows path rules. Either slash separates parts, the root (drive or leading
 * backslash) is kept in the folder, JoinPath adds a backslash only when one is needed, and
 * ProgramNameOf drops ".exe" in any letter case.
 */
#include "platform/PathText.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

TEST(PathText, WindowsPathsSplitAtEitherSlashAndKeepTheirRoot)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* fileName;
        std::size_t root;
    };
    // Root lengths: 3 for a drive letter with its slash, 1 for any leading backslash (a "\\server"
    // path included), and 0 for a relative path. When the last slash is part of the root, the
    // folder keeps it, as in "C:\".
    const Case cases[] = {
        {"C:\\Users\\me\\scene.pak", "C:\\Users\\me", "scene.pak", 3},
        {"C:\\cfg", "C:\\", "cfg", 3},
        {"c:/cfg", "c:/", "cfg", 3},
        {"Z:/mixed\\slashes/a", "Z:/mixed\\slashes", "a", 3},
        {"\\\\server\\share\\a", "\\\\server\\share", "a", 1},
        {"\\cfg", "\\", "cfg", 1},
        {"dir\\", "dir", "", 0},
        {"relative\\a", "relative", "a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.fileName);
        EXPECT_EQ(RootLength(c.path), c.root);
    }
    // The last two joins show that a folder already ending in a slash, of either kind, gets no
    // second one.
    EXPECT_EQ(JoinPath("C:\\Users", "me"), "C:\\Users\\me");
    EXPECT_EQ(JoinPath("C:\\", "cfg"), "C:\\cfg");
    EXPECT_EQ(JoinPath("C:/out/", "a"), "C:/out/a");
}

// As Windows finds "config" for config.exe, messages name it so; only ".exe"
// is what Windows adds by itself.
TEST(PathText, AWindowsProgramIsNamedWithoutItsFolderAndExe)
{
    // ".exe" is dropped only as the final suffix and only when a name is left before it. So
    // "config.exe.bak" and a bare ".exe" stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"Z:\\work\\build\\config.exe", "config"},
        {"C:/Program Files/Tarnwood/Tarnwood.Exe", "Tarnwood"},
        {"CONFIG.EXE", "CONFIG"},
        {"C:\\Windows\\System32\\Tarnwood.scr", "Tarnwood.scr"},
        {"config.exe.bak", "config.exe.bak"},
        {"C:\\tools\\.exe", ".exe"},
        {"C:\\tools\\", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ProgramNameOf(path), name) << path;
}

}
}
