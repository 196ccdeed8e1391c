#include "platform/Problem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tarnwood {
namespace {

// Callers act on the errno (advice for EACCES, say) after the problem has
// been put in context: it stays with the problem through every layer that
// names what it was doing, while the text says each layer and the reason.
TEST(Problem, KeepsTheErrnoOfItsReasonThroughEveryLayerOfContext)
{
    const Problem none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Error(), 0);

    const Problem step("create the folder /x", ENOTDIR);
    const Problem outer("cannot write /x/f", step);
    EXPECT_TRUE(outer);
    EXPECT_EQ(outer.Text(), "cannot write /x/f: create the folder /x: " + std::string(std::strerror(ENOTDIR)));
    EXPECT_EQ(outer.Error(), ENOTDIR);

    const Problem words("not a regular file");
    EXPECT_EQ(Problem("cannot read /f", words).Text(), "cannot read /f: not a regular file");
    EXPECT_EQ(Problem("cannot read /f", words).Error(), 0) << "a reason in words alone has no errno";
}

}
}
