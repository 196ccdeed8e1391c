/*
 * Tests the Linux RegistryString, which reads a key's value from Velquist/Tarnwood.conf in the
 * folders listed in XDG_CONFIG_DIRS. The last part of the key path names the section, and the
 * value name names the entry. The fixture gives each test two temporary folders. SetDirs
 * overwrites the variable for the whole process, and only one test unsets it. The same settings
 * also drive MachineAppDataFolderPath and InstallDirectory.
 */
#include "platform/AppDataFolder.h"
#include "platform/RegistryString.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace tarnwood {
namespace {

class ConfigDirs : public ::testing::Test {
protected:
    void SetDirs(const std::string& value) { setenv("XDG_CONFIG_DIRS", value.c_str(), 1); }
    void WriteConf(const test::TempDir& dir, const std::string& text)
    {
        std::filesystem::create_directories(dir.Path() / "Velquist");
        test::WriteFileBytes(dir.File("Velquist/Tarnwood.conf"), text);
    }
    test::TempDir first;
    test::TempDir second;
};

TEST_F(ConfigDirs, ReadsTheValueFromTheFirstDirectoryHoldingTheFile)
{
    // The Path in [Other] must be ignored, the "#" line is a comment, and the spaces around the
    // name and the value are trimmed.
    WriteConf(second, "# install\n[Other]\nPath=/wrong\n[Settings]\n Path = /opt/tarnwood \n");
    SetDirs(first.Path().string() + ":" + second.Path().string());
    RegistryString path("Software\\Velquist\\Tarnwood\\Settings", "Path");
    EXPECT_TRUE(path.HasValue());
    EXPECT_EQ(path.Text(), "/opt/tarnwood");
    // Join appends the text as it is, with no slash added: "/opt/tarnwood" + "main.pak" gives
    // "/opt/tarnwoodmain.pak".
    EXPECT_EQ(path.Join("main.pak"), "/opt/tarnwoodmain.pak");

    // Until now first had no file, so second was read. From now on first's file, which lacks Path,
    // is found first.
    WriteConf(first, "[Settings]\nOther=1\n");
    RegistryString shadowed("Software\\Velquist\\Tarnwood\\Settings", "Path");
    EXPECT_FALSE(shadowed.HasValue()) << "the first file found is the only one read";
    EXPECT_EQ(shadowed.Text(), "");
}

TEST_F(ConfigDirs, MissingKeyOrFileLeavesNoValue)
{
    SetDirs(first.Path().string());
    EXPECT_FALSE(RegistryString("Software\\Velquist\\Tarnwood\\Settings", "Path").HasValue());
    WriteConf(first, "[Settings]\nPathX=/a\n");
    EXPECT_FALSE(RegistryString("Software\\Velquist\\Tarnwood\\Settings", "Path").HasValue());
    // The file exists, but it has no Misc section.
    EXPECT_FALSE(RegistryString("Software\\Velquist\\Tarnwood\\Misc", "Path").HasValue());
}

// A file in the way that cannot be read is passed over like a missing one,
// without waiting for it, and named.
TEST_F(ConfigDirs, FileThatCannotBeReadIsPassedOverAndNamed)
{
    WriteConf(second, "[Settings]\nPath=/opt/second\n");
    SetDirs(first.Path().string() + ":" + second.Path().string());
    std::filesystem::create_directories(first.Path() / "Velquist");
    const std::string inTheWay = first.File("Velquist/Tarnwood.conf");
    // None of these obstacles is a regular file. Opening a FIFO for reading would block, and
    // /dev/zero never ends.
    const std::vector<std::pair<const char*, std::function<void()>>> obstacles = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(inTheWay.c_str(), 0644), 0); }},
        {"folder", [&] { std::filesystem::create_directory(inTheWay); }},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", inTheWay); }},
    };
    for (const auto& [name, makeObstacle] : obstacles) {
        SCOPED_TRACE(name);
        // Clears the previous obstacle. remove_all deletes a symbolic link itself, not its target.
        std::filesystem::remove_all(inTheWay);
        makeObstacle();
        RegistryString path("Software\\Velquist\\Tarnwood\\Settings", "Path");
        EXPECT_EQ(path.Text(), "/opt/second");
        EXPECT_EQ(path.Unreadable().Text(), "cannot read " + inTheWay + ": not a regular file");
    }
    std::filesystem::remove_all(inTheWay);
    // Once the obstacle is gone, no unreadable file is reported, and second's file is read as
    // before.
    EXPECT_FALSE(RegistryString("Software\\Velquist\\Tarnwood\\Settings", "Path").Unreadable());
}

TEST_F(ConfigDirs, AppDataFolderIsTheFirstDirectoryNotCreatedByLooking)
{
    std::string missing = (first.Path() / "deeper" / "xdg").string();
    SetDirs(missing + ":" + second.Path().string());
    // The first listed folder is returned even though it does not exist, and asking for it must
    // not create it.
    EXPECT_EQ(MachineAppDataFolderPath(), missing);
    EXPECT_FALSE(std::filesystem::exists(first.Path() / "deeper"));
    unsetenv("XDG_CONFIG_DIRS");
    // With the variable unset, the first folder is /etc/xdg.
    EXPECT_EQ(FirstConfigDirectory(), "/etc/xdg");
}

TEST_F(ConfigDirs, InstallDirectoryGetsATrailingSlash)
{
    WriteConf(first, "[Settings]\nPath=/opt/tarnwood\n");
    SetDirs(first.Path().string());
    // A trailing slash is added to the configured Path, so Join gives a proper path.
    EXPECT_EQ(InstallDirectory().Text(), "/opt/tarnwood/");
    EXPECT_EQ(InstallDirectory().Join("main.pak"), "/opt/tarnwood/main.pak");
}

TEST_F(ConfigDirs, InstallDirectoryDefaultsToTheExecutablesFolder)
{
    SetDirs(first.Path().string());
    // With no config file, the default is the folder of the running test program, read from
    // /proc/self/exe, plus a slash.
    std::string exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(InstallDirectory().Text(), exeDir);
}

}
}
