#include "tools/tarnwood-snapshot/GlibcRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarnwood {
namespace {

// The Windows snapshot draws from GlibcRandom instead of its C runtime's
// rand(); here, against the real glibc, it must give the very same numbers.
TEST(GlibcRandom, GivesGlibcsSequenceForEverySeedIncludingZeroAndTheLargest)
{
    for (const unsigned seed : {0U, 1U, 2U, 4U, 12345U, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFFU}) {
        std::srand(seed);
        GlibcRandom sequence(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(sequence.Next(), std::rand()) << "seed " << seed << ", number " << i;
    }
}

TEST(GlibcRandom, SeedingAgainStartsTheSequenceOver)
{
    GlibcRandom sequence(7);
    const int first = sequence.Next();
    sequence.Next();
    sequence.Seed(7);
    EXPECT_EQ(sequence.Next(), first);
}

}
}
