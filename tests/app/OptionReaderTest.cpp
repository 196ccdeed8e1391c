/*
 * Tests ReadOptions, AsksForHelp and ReadSize. Each option case runs on a fresh Reading whose
 * handlers record what they accept. This lets a case check both the problem text and which
 * handlers ran, in what order, before any refusal.
 */
#include "app/OptionReader.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

// A table of one option of each kind that records every use as
// "name:value", read by the player's rules or by the tools'.
struct Reading {
    std::vector<std::string> uses;
    std::vector<OptionWord> table;

    Reading()
    {
        // record(name) builds a handler that refuses the value "refuse", so a case can test
        // stopping partway through. Any other value is appended as name:value.
        const auto record = [this](const char* name) {
            return [this, name](const std::string& value) {
                if (value == "refuse")
                    return Problem(std::string("refused by ") + name);
                uses.push_back(std::string(name) + ":" + value);
                return Problem();
            };
        };
        // The two spellings of name share one handler. As the expected uses show, the None and
        // Ignored rows are recorded with an empty value, even for "--loose=x".
        table = {{{"--name", "-name"}, OptionValue::Required, record("name")},
                 {{"--flag"}, OptionValue::None, record("flag")},
                 {{"--loose"}, OptionValue::Ignored, record("loose")}};
    }
};

// The player's rules accept the "--opt=value" form and leave other words, such as "/p", for
// another reader. They report a value given to an option that takes none.
OptionRules PlayerRules()
{
    OptionRules rules;
    rules.valueAfterEquals = true;
    rules.leaveOtherWords = true;
    rules.unknown = [](const std::string& name) { return "unknown " + name; };
    rules.missingValue = [](const std::string& name) { return "missing " + name; };
    rules.valueNotTaken = [](const std::string& name) { return "no value for " + name; };
    return rules;
}

// The tools have no '=' form, so "--name=a" is a single unknown word. That word takes the next
// word as its value and has none here, so it is reported missing. Likewise "--flag stray x" gives
// "unknown stray", while "--flag stray" gives "missing stray".
OptionRules ToolRules()
{
    OptionRules rules;
    rules.unknownTakesValue = true;
    rules.unknown = [](const std::string& name) { return "unknown " + name; };
    rules.missingValue = [](const std::string& name) { return "missing " + name; };
    return rules;
}

TEST(OptionReader, ReadsEachRowInOrderAndStopsAtTheFirstRefusal)
{
    const struct Case {
        bool player;
        std::vector<std::string> words;
        std::vector<std::string> uses;
        const char* problem;  // null: accepted
    } cases[] = {
        {true,
         {"--name", "a", "-name", "b", "--name=c", "--flag", "--loose=x"},
         {"name:a", "name:b", "name:c", "flag:", "loose:"},
         nullptr},
        // The value is the next word whatever it looks like.
        {true, {"--name", "--flag"}, {"name:--flag"}, nullptr},
        {true, {"--name="}, {"name:"}, nullptr},
        // Host switches and stray words are another reader's; "--" is no option.
        {true, {"/p", "12", "-q", "--", "--=x", "-name=a", "--flag"}, {"flag:"}, nullptr},
        {true, {"--flag=on"}, {}, "no value for --flag"},
        {true, {"--flag", "--bogus=1", "--flag"}, {"flag:"}, "unknown --bogus"},
        {true, {"--name"}, {}, "missing --name"},
        {true, {"--name", "a", "--name", "refuse", "--flag"}, {"name:a"}, "refused by name"},
        // The tools: no '=' form, every word is an option.
        {false, {"--name", "a", "--flag", "--name", "b"}, {"name:a", "flag:", "name:b"}, nullptr},
        {false, {"--name=a"}, {}, "missing --name=a"},
        {false, {"--flag", "stray", "x"}, {"flag:"}, "unknown stray"},
        {false, {"--flag", "stray"}, {"flag:"}, "missing stray"},
        {false, {"--bogus", "--name", "a"}, {}, "unknown --bogus"},
        {false, {"--flag", "--name"}, {"flag:"}, "missing --name"},
    };
    for (const Case& c : cases) {
        Reading reading;
        // The rules are built fresh for each case, with the player's or the tools' depending on
        // the case's player field.
        const Problem problem = ReadOptions(c.words, reading.table, c.player ? PlayerRules() : ToolRules());
        const std::string what = ::testing::PrintToString(c.words);
        EXPECT_EQ(problem.Text(), c.problem != nullptr ? c.problem : "") << what;
        EXPECT_EQ(reading.uses, c.uses) << what;
    }
}

TEST(OptionReader, HelpIsAskedForByAnyWord)
{
    // Only the exact words "--help" and "-h" count, anywhere in the list. "--help=1", "-help" and
    // bare "h" do not, and an empty list asks for nothing.
    EXPECT_TRUE(AsksForHelp({"--out", "--help"}));
    EXPECT_TRUE(AsksForHelp({"-h", "--bogus"}));
    EXPECT_FALSE(AsksForHelp({"--help=1", "-help", "--out", "h"}));
    EXPECT_FALSE(AsksForHelp({}));
}

// Both limits are inclusive and hold for each side. "4096x8192" passes under 8192, while "4097x16"
// fails under 4096 and "15x16" falls below 16. Only a lowercase x separates the sides.
TEST(OptionReader, SizeIsTwoWholeSidesFrom16ToTheLargest)
{
    const struct {
        const char* value;
        long largest;
        int width;
        int height;  // 0: refused
    } cases[] = {
        {"16x16", 4096, 16, 16},
        {"160x120", 4096, 160, 120},
        {"4096x8192", 8192, 4096, 8192},
        {"4097x16", 4096, 0, 0},
        {"8193x16", 8192, 0, 0},
        {"16x8193", 8192, 0, 0},
        {"15x16", 8192, 0, 0},
        {"160", 8192, 0, 0},
        {"16x", 8192, 0, 0},
        {"x16", 8192, 0, 0},
        {"16x16x16", 8192, 0, 0},
        {"16X16", 8192, 0, 0},
        {"-16x16", 8192, 0, 0},
        {"", 8192, 0, 0},
    };
    for (const auto& c : cases) {
        // The sentinels 7 and 9 show that a refused size leaves both outputs untouched.
        int width = 7;
        int height = 9;
        const Problem problem = ReadSize(c.value, c.largest, width, height);
        const bool ok = !problem;
        EXPECT_EQ(ok, c.height != 0) << c.value;
        EXPECT_EQ(width, ok ? c.width : 7) << c.value;
        EXPECT_EQ(height, ok ? c.height : 9) << c.value;
        // Every refusal gives the same text, whichever part of the value is wrong.
        EXPECT_EQ(problem.Text(), ok ? "" : std::string("bad --size ") + c.value + " (expected WxH)") << c.value;
    }
}

}
}
