/*
 * Checks that ParseCommandLine turns a host's switch text into a RunMode and a preview handle, and
 * that JoinArguments rebuilds that text from argv. A parameterised table drives the mode cases,
 * and the joined string is fed back into the parser.
 */
#include "app/player/RunMode.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

// One case: the command-line text, the mode it must give, and the preview handle expected (0 where
// there is none).
struct ModeCase {
    const char* text;
    RunMode mode;
    int handle;
};

class RunModeSelection : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RunModeSelection, SelectsModeAndHandle)
{
    const ModeCase& c = GetParam();
    CommandLine parsed = ParseCommandLine(c.text);
    EXPECT_EQ(parsed.mode, c.mode) << "command line \"" << c.text << "\"";
    EXPECT_EQ(parsed.previewHandle, c.handle) << "command line \"" << c.text << "\"";
}

// The table shows that the switch letter is case-insensitive after any single leading character
// ("xs" is Screensaver, a bare "s" is Scene), and that surrounding spaces are ignored. /c accepts
// a ":..." tail, while /p needs a space before its handle, so "/p:1234" and "/P1234" fall back to
// Scene. A handle that is not a number still gives Preview, with handle 0.
INSTANTIATE_TEST_SUITE_P(
    HostSwitches, RunModeSelection,
    ::testing::Values(ModeCase{"/s", RunMode::Screensaver, 0}, ModeCase{"/S", RunMode::Screensaver, 0},
                      ModeCase{"-s", RunMode::Screensaver, 0}, ModeCase{"xs", RunMode::Screensaver, 0},
                      ModeCase{"  /s  ", RunMode::Screensaver, 0}, ModeCase{"/c", RunMode::Configuration, 0},
                      ModeCase{"/C", RunMode::Configuration, 0}, ModeCase{"/c:1234", RunMode::Configuration, 0},
                      ModeCase{"/p 1234", RunMode::Preview, 1234}, ModeCase{"/P 77", RunMode::Preview, 77},
                      ModeCase{"/p", RunMode::Preview, 0}, ModeCase{"/p:1234", RunMode::Scene, 0},
                      ModeCase{"/P1234", RunMode::Scene, 0}, ModeCase{"", RunMode::Scene, 0},
                      ModeCase{"s", RunMode::Scene, 0}, ModeCase{"/x", RunMode::Scene, 0},
                      ModeCase{"/p abc", RunMode::Preview, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return "case" + std::to_string(info.index); });

// argv[0] is dropped, so a one-element array joins to an empty string; the result parses like
// typed text.
TEST(JoinArguments, JoinsArgumentsAfterProgramNameWithSingleSpaces)
{
    const char* none[] = {"Tarnwood"};
    EXPECT_EQ(JoinArguments(1, none), "");
    const char* two[] = {"Tarnwood", "/p", "1234"};
    EXPECT_EQ(JoinArguments(3, two), "/p 1234");
    EXPECT_EQ(ParseCommandLine(JoinArguments(3, two)).mode, RunMode::Preview);
}

}
}
