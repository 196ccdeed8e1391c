#include "resources/PakArchive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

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

}
}
