/*
 * Runs the installed tarnwood-soak program as a child process and checks what it prints. A
 * two-hour run on an Xvfb display must exit 0 and print one table row per hour with plausible
 * counts. It must also report that nothing is left held at the end. A second test starts every bad
 * command line at once and then checks each one's exit status and the first lines of its stderr.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace tarnwood {
namespace {

using test::ChildProcess;

// Splits text at newlines, dropping the newline characters; a final line with no newline is still
// kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A short soak of the real scene: an hour in one-second frames. The long
// runs (scripts/soak.sh) use the same program; this checks that it drives
// the whole scene, reports its counts and finds everything given back.
TEST(Soak, RunsTheSceneForSimulatedHoursAndReportsEveryHour)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.Ok());
    // Two simulated hours in 1000 ms steps make 7200 steps.
    ChildProcess soak({TARNWOOD_INSTALL_DIR "/tarnwood-soak", "--hours", "2", "--step-ms", "1000", "--draw-every",
                       "500", "--rss-slack-kib", "1000000"},
                      {{"DISPLAY", server.Display()}});
    ASSERT_EQ(soak.Wait(240000), 0) << soak.Stdout() << soak.Stderr();
    const std::vector<std::string> lines = Lines(soak.Stdout());
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) {
        // Keeps only the table rows for hours 1 and 2, matched at the start of the line.
        if (line.rfind("| 1 |", 0) != 0 && line.rfind("| 2 |", 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::istringstream in(line);
        // Splitting on '|' yields an empty first cell before the leading bar. For "| 1 | a | 40
        // |", the cells are "", " 1 ", " a ", " 40 ", so cells[3] is the fourth column. std::stoi
        // skips the leading spaces.
        for (std::string cell; std::getline(in, cell, '|');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 2u) << soak.Stdout();
    for (const auto& cells : rows) {
        // At least eleven cells, so that cells[10] exists.
        ASSERT_GE(cells.size(), 11u);
        const int leaves = std::stoi(cells[3]);
        const int nodes = std::stoi(cells[4]);
        // One leaf every 300 ms living 12 s (15 s slowest): about 40.
        EXPECT_GE(leaves, 30);
        EXPECT_LE(leaves, 60);
        EXPECT_GT(nodes, leaves + 20) << "tree, sky, clock, calendar and frame-rate nodes besides the leaves";
        EXPECT_EQ(std::stoi(cells[5]), 5) << "every archive of the scene is loaded";
        EXPECT_GT(std::stoi(cells[6]), leaves) << "each leaf holds archive references";
        EXPECT_EQ(std::stoi(cells[8]), 2) << "the fire and, after a minute, the plasma";
        EXPECT_GT(std::stoi(cells[10]), 0) << "resident memory is measured";
    }
    // At the end, every archive, archive reference and procedural texture must have been given
    // back.
    EXPECT_NE(soak.Stdout().find("left held: 0 archives, 0 archive references, 0 procedural textures, "
                                 "0 procedural references"),
              std::string::npos)
        << soak.Stdout();

    // Zero hours is refused with exit 2, and the reason must be the first line of stderr.
    ChildProcess misuse({TARNWOOD_INSTALL_DIR "/tarnwood-soak", "--hours", "0"}, {{"DISPLAY", server.Display()}});
    EXPECT_EQ(misuse.Wait(20000), 2);
    EXPECT_EQ(misuse.Stderr().rfind("tarnwood-soak: bad value for --hours: 0\n", 0), 0u) << misuse.Stderr();
}

// Bad usage is refused before any window opens: exit status 2 and one line
// naming the word, then the usage. --help wins wherever it stands.
TEST(Soak, RefusesBadUsageWithOneLineAndExitStatusTwo)
{
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"--hours"}, "missing value after --hours"},
        {{"--hours=1"}, "missing value after --hours=1"},
        {{"stray"}, "missing value after stray"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--hours", "1", "--hours", "0"}, "bad value for --hours: 0"},
        {{"--step-ms", "10001"}, "bad value for --step-ms: 10001"},
        {{"--seed", "-1"}, "bad value for --seed: -1"},
        {{"--size", "4097x16"}, "bad --size 4097x16 (expected WxH)"},
        {{"--size", "16x"}, "bad --size 16x (expected WxH)"},
        {{"--hours", "x", "--help"}, nullptr},
    };
    // All children are started before any is waited on, so the cases run side by side.
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (const auto& c : cases) {
        std::vector<std::string> argv = c.args;
        argv.insert(argv.begin(), TARNWOOD_INSTALL_DIR "/tarnwood-soak");
        runs.push_back(std::make_unique<ChildProcess>(
            argv, std::vector<std::pair<std::string, std::string>>{{"DISPLAY", "\x01unset"}}));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string what = ::testing::PrintToString(cases[i].args);
        // A null line marks the --help case: exit 0, with the usage at the start of stdout.
        if (cases[i].line == nullptr) {
            EXPECT_EQ(runs[i]->Wait(20000), 0) << what;
            EXPECT_EQ(runs[i]->Stdout().rfind("usage: tarnwood-soak", 0), 0u) << what;
            continue;
        }
        EXPECT_EQ(runs[i]->Wait(20000), 2) << what;
        // rfind(prefix, 0) == 0 checks that stderr starts with the reason line directly followed
        // by the usage.
        EXPECT_EQ(runs[i]->Stderr().rfind("tarnwood-soak: " + std::string(cases[i].line) + "\nusage: tarnwood-soak", 0), 0u)
            << what << runs[i]->Stderr();
    }
}

}
}
