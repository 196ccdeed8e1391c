/*
 * Linux-only checks that Save and ExtractAll do not leave a half-written or wrongly replaced file
 * behind. One test saves through a symbolic link, then checks the link, the file mode and what is
 * left in the folder. The other mounts a small tmpfs through TinyTmpfs so that a 200 KiB entry
 * cannot fit. It then confirms that failed saves and extractions keep older files byte for byte
 * and add no stray files, while entries that fit are still extracted.
 */
#include "resources/PakArchive.h"

#include "TinyTmpfs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace tarnwood {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::TinyTmpfs;
using test::WriteFileBytes;

// Lists every file and folder below folder, recursively, as paths relative to it, so that a test
// can spot any leftover temporary file.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        names.insert(item.path().lexically_relative(folder).string());
    return names;
}

TEST(PakArchiveSafety, SaveReplacesTheFileWholeKeepingItsModeAndLinks)
{
    TempDir dir;
    PakArchive first;
    ASSERT_EQ(first.AddEntry("a", "1", 1).Text(), "");
    ASSERT_EQ(first.Save(dir.File("real.pak")).Text(), "");
    ASSERT_EQ(chmod(dir.File("real.pak").c_str(), 0640), 0);
    // The link target is relative, so link.pak points at real.pak in the same folder.
    std::filesystem::create_symlink("real.pak", dir.File("link.pak"));

    PakArchive second;
    ASSERT_EQ(second.AddEntry("b", "22", 2).Text(), "");
    ASSERT_EQ(second.Save(dir.File("link.pak")).Text(), "");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.pak")));
    const auto reloaded = PakArchive::Load(dir.File("real.pak"));
    ASSERT_TRUE(reloaded) << reloaded.Why().Text();
    ASSERT_EQ((*reloaded)->EntryCount(), 1u);
    EXPECT_EQ((*reloaded)->EntryName(0), "b");
    struct stat info = {};
    ASSERT_EQ(stat(dir.File("real.pak").c_str(), &info), 0);
    // Only the permission bits are compared; 07777 masks off the file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Exactly these two names remain, so the replacement left no temporary file.
    EXPECT_EQ(FilesIn(dir.Path().string()), (std::set<std::string>{"link.pak", "real.pak"}));
}

TEST(PakArchiveSafety, FailuresOnAFullDiskLeaveNoPartialFiles)
{
    std::vector<std::string> warnings;
    TempDir dir;
    const std::string disk = dir.File("disk");
    TinyTmpfs tmpfs(disk, 64);
    // When the mount does not happen, the test is skipped with the reason TinyTmpfs gives rather
    // than failed.
    if (!tmpfs.Mounted())
        GTEST_SKIP() << tmpfs.Problem();
    const std::string large(200 * 1024, 'L');

    // Save: the archive that was there stays byte for byte.
    PakArchive small;
    ASSERT_EQ(small.AddEntry("s", "small", 5).Text(), "");
    ASSERT_EQ(small.Save(disk + "/keep.pak").Text(), "");
    const std::string before = ReadFileBytes(disk + "/keep.pak");
    PakArchive big;
    ASSERT_EQ(big.AddEntry("s", large.data(), static_cast<std::int32_t>(large.size())).Text(), "");
    EXPECT_EQ(big.Save(disk + "/keep.pak").Text(), disk + "/keep.pak: cannot write: No space left on device");
    EXPECT_EQ(ReadFileBytes(disk + "/keep.pak"), before);
    // A Problem converts to true when there was a failure, so saving to a fresh name must fail as
    // well. FilesIn below then shows that neither new.pak nor a temporary file remains.
    EXPECT_TRUE(big.Save(disk + "/new.pak"));
    EXPECT_EQ(FilesIn(disk), std::set<std::string>{"keep.pak"});

    // Extract: the entry that does not fit leaves nothing, an older file of
    // its name keeps its contents, and the entries around it are written.
    PakArchive mixed;
    ASSERT_EQ(mixed.AddEntry("out/before", "b", 1).Text(), "");
    ASSERT_EQ(mixed.AddEntry("out/huge", large.data(), static_cast<std::int32_t>(large.size())).Text(), "");
    ASSERT_EQ(mixed.AddEntry("out/old", large.data(), static_cast<std::int32_t>(large.size())).Text(), "");
    ASSERT_EQ(mixed.AddEntry("out/after", "a", 1).Text(), "");
    std::filesystem::create_directory(disk + "/out");
    WriteFileBytes(disk + "/out/old", "old contents");
    std::vector<std::string> problems;
    // ExtractAll returns false when any entry fails, yet it still goes on to write the entries
    // after it.
    EXPECT_FALSE(mixed.ExtractAll(disk + "/", problems, warnings));
    EXPECT_EQ(problems,
              (std::vector<std::string>{disk + "/out/huge: cannot write: No space left on device",
                                        disk + "/out/old: cannot write: No space left on device"}));
    EXPECT_EQ(FilesIn(disk + "/out"), (std::set<std::string>{"after", "before", "old"}));
    EXPECT_EQ(ReadFileBytes(disk + "/out/old"), "old contents");
    EXPECT_EQ(ReadFileBytes(disk + "/out/after"), "a");
}

}
}
