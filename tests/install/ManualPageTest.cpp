#include "Installation.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace tarnwood {
namespace {

using test::ChildProcess;
using test::Installation;

// Every long option a text names (--word), with roff's \- read as -.
std::set<std::string> LongOptions(std::string text)
{
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    std::set<std::string> options;
    const std::regex option(R"(--[a-z][a-z0-9-]*)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        options.insert(it->str());
    return options;
}

std::string Joined(const std::set<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += word + " ";
    return text;
}

class InstalledCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installed = std::make_unique<Installation>(); }
    static void TearDownTestSuite() { installed.reset(); }

    // Runs the installed command `path` (as on the target system) with `args`;
    // returns its exit code and leaves its output in `out`.
    static int Run(const std::string& path, const std::vector<std::string>& args, std::string& out)
    {
        std::vector<std::string> argv{installed->Staged(path)};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess program(argv, {{"DISPLAY", "\x01unset"}, {"SDL_VIDEODRIVER", "offscreen"}});
        const int code = program.Wait(30000);
        out = program.Stdout() + program.Stderr();
        return code;
    }

    static std::unique_ptr<Installation> installed;
};

std::unique_ptr<Installation> InstalledCommands::installed;

// A manual page and --help that name different options have drifted apart:
// one of them documents an option the program lacks, or leaves one out.
TEST_F(InstalledCommands, HelpAndManualPageNameTheSameOptions)
{
    ASSERT_TRUE(installed->Ok()) << installed->Log();
    const struct {
        const char* command;
        const char* page;
    } programs[] = {
        {"/usr/bin/tarnwood", "tarnwood.6"},
        {"/usr/bin/tarnwood-config", "tarnwood-config.1"},
        {"/usr/bin/tarnwood-pak", "tarnwood-pak.1"},
        {"/usr/bin/tarnwood-snapshot", "tarnwood-snapshot.1"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.command);
        std::string help;
        ASSERT_EQ(Run(program.command, {"--help"}, help), 0) << help;
        std::ifstream page(std::string(TARNWOOD_SOURCE_DIR) + "/packaging/man/" + program.page);
        ASSERT_TRUE(page.good()) << program.page;
        std::stringstream manual;
        manual << page.rdbuf();
        const std::set<std::string> inHelp = LongOptions(help);
        EXPECT_TRUE(inHelp.count("--help")) << help;
        EXPECT_EQ(Joined(LongOptions(manual.str())), Joined(inHelp)) << "manual page (expected) against --help:\n"
                                                                     << help;
    }
}

// The installed commands name themselves by their installed names, and point
// to each other by those names, not by the install directory's file names.
TEST_F(InstalledCommands, NameThemselvesAsInstalled)
{
    ASSERT_TRUE(installed->Ok()) << installed->Log();
    std::string help;
    ASSERT_EQ(Run("/usr/bin/tarnwood-config", {"--help"}, help), 0) << help;
    EXPECT_NE(help.find("  tarnwood-config --list "), std::string::npos) << help;
    EXPECT_NE(help.find("Example: tarnwood-config --set "), std::string::npos) << help;
    EXPECT_FALSE(std::regex_search(help, std::regex(R"((^|[^-])\bconfig --)"))) << help;

    std::string version;
    EXPECT_EQ(Run("/usr/bin/tarnwood-config", {"--version"}, version), 0) << version;
    EXPECT_EQ(version, "tarnwood-config (Tarnwood) " TARNWOOD_VERSION "\n");

    std::string unknown;
    EXPECT_EQ(Run("/usr/bin/tarnwood-config", {"--bogus"}, unknown), 2);
    EXPECT_EQ(unknown.rfind("tarnwood-config: unknown option '--bogus'. Run tarnwood-config --help", 0), 0u) << unknown;

    std::string player;
    ASSERT_EQ(Run("/usr/bin/tarnwood", {"--help"}, player), 0) << player;
    EXPECT_EQ(player.rfind("Usage: tarnwood [OPTION...]\n", 0), 0u) << player;
    EXPECT_NE(player.find("tarnwood-config --help"), std::string::npos) << player;
    EXPECT_FALSE(std::regex_search(player, std::regex(R"((^|[^-])\bconfig --)"))) << player;
}

}
}
