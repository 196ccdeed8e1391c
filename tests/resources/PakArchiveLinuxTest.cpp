/*
 * Linux-only checks built on /dev/full, a character device whose writes fail with ENOSPC. Save
 * must report that errno both in its text and through Error(). ExtractAll must refuse to write
 * into, or replace, an existing file that is not a regular file.
 */
#include "resources/PakArchive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tarnwood {
namespace {

TEST(PakArchiveWriting, AWriteThatFailsIsReported)
{
    PakArchive archive;
    ASSERT_EQ(archive.AddEntry("e", "abc", 3).Text(), "");
    // Every write to /dev/full fails: the loss must be noticed, not reported as success.
    const Problem notWritten = archive.Save("/dev/full");
    EXPECT_EQ(notWritten.Text(), "/dev/full: cannot write: " + std::string(std::strerror(ENOSPC)));
    EXPECT_EQ(notWritten.Error(), ENOSPC);
}

TEST(PakArchiveExtract, ADeviceInTheWayIsNeitherWrittenNorReplaced)
{
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
    PakArchive archive;
    ASSERT_EQ(archive.AddEntry("full", "abc", 3).Text(), "");
    // The prefix "/dev/" plus the entry name "full" makes the target /dev/full.
    EXPECT_FALSE(archive.ExtractAll("/dev/", problems, warnings));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "/dev/full: not extracted: it exists and is not a regular file");
    struct stat info = {};
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}
}
