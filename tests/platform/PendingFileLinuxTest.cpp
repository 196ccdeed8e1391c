/*
 * Tests that PendingFile reports a failure at each of its steps. Each case runs Create, Write and
 * Commit(true) in a chain that stops at the first false. It then compares FailedStep and the errno
 * taken right after the chain. Finally it checks that the folder holds only "target" and that
 * "target" still holds what it held before.
 */
#include "platform/PendingFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace tarnwood {
namespace {

using test::FileSizeLimit;
using test::FolderEntries;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Whichever step fails, the caller learns which one and why, the file of the
// final name keeps what it held and no temporary file is left.
TEST(PendingFile, AFailedStepIsNamedAndLeavesTheOldFileAndNoTemporaryFile)
{
    // FolderIsAFile hands Create a file as its folder, FileTooLarge lowers the file size limit,
    // and FolderInTheWay puts a non-empty folder at the final name.
    enum class Setup { FolderIsAFile, FileTooLarge, FolderInTheWay };
    struct Case {
        const char* name;
        Setup setup;
        std::size_t bytes;
        PendingFile::Step step;
        int error;
    };
    const Case cases[] = {
        {"the folder is a file", Setup::FolderIsAFile, 10, PendingFile::Step::create, ENOTDIR},
        {"the disk takes no more, found on commit", Setup::FileTooLarge, 100, PendingFile::Step::write, EFBIG},
        {"the disk takes no more, found while writing", Setup::FileTooLarge, 1 << 20, PendingFile::Step::write, EFBIG},
        {"a folder holds the final name", Setup::FolderInTheWay, 10, PendingFile::Step::rename, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.File("target");
        if (c.setup == Setup::FolderInTheWay)
            std::filesystem::create_directories(dir.Path() / "target" / "inside");
        else
            WriteFileBytes(target, "old");
        const std::string folderPath = c.setup == Setup::FolderIsAFile ? target : dir.Path().string();
        // O_PATH opens the plain file in the FolderIsAFile case too, so the failure shows up in
        // Create as ENOTDIR, not here.
        const int folder = open(folderPath.c_str(), O_PATH | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        {
            // Both FileTooLarge sizes exceed the limit and both are expected to fail at the write
            // step. The limit lives only inside this block.
            std::optional<FileSizeLimit> limit;
            if (c.setup == Setup::FileTooLarge)
                limit.emplace(16);
            const std::vector<unsigned char> bytes(c.bytes, 'n');
            PendingFile file;
            // Cleared so that an errno left from earlier calls cannot pass the check. It is read
            // at once after the chain, before other calls can change it.
            errno = 0;
            const bool done = file.Create(folder, "target") && file.Write(bytes.data(), bytes.size()) && file.Commit(true);
            const int error = errno;
            EXPECT_FALSE(done);
            EXPECT_EQ(file.FailedStep(), c.step);
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
        close(folder);
        // The PendingFile has been destroyed at the block's end, so this listing covers whatever
        // it leaves behind.
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"target"});
        if (c.setup == Setup::FolderInTheWay)
            EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "target" / "inside"));
        else
            EXPECT_EQ(ReadFileBytes(target), "old");
    }
}

}
}
