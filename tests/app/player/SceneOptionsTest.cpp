/*
 * Exercises the scene player's option handling. ParseSceneOptions turns argument words into a
 * SceneOptions holding delay, root flag, window id, smooth-edges choice and an ordered list of
 * setting assignments. ApplySceneOptions lays those assignments over a Settings value, and
 * FrameDelay picks the pause between frames. ChooseHostWindow picks a window from the options, an
 * environment value and a root-window callback. Refusals come back as a failed Result whose Why
 * text is a single line.
 */
#include "app/player/SceneOptions.h"
#include "app/settings/SettingAssignment.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

// Builds a vector<string> from literals, so tables and expected assignment lists read as plain
// words.
std::vector<std::string> Words(std::initializer_list<const char*> words)
{
    return {words.begin(), words.end()};
}

TEST(SceneOptions, ReadsHostAndUserOptionsInAnyOrderAndLeavesOtherWordsAlone)
{
    // Options are accepted with one dash ("-root", "-window-id") as well as two, and in
    // "--set=NAME=VALUE" form. "/x", "stray" and "-q" are passed over without refusal.
    // --no-multisample gives SmoothEdges::Never, and --fps becomes the assignment
    // "showFrameRate=on".
    const Result<SceneOptions> parsed = ParseSceneOptions(
        Words({"/x", "--delay", "30000", "-root", "--set", "showClock=off", "--fps", "-window-id", "0x1c00007",
               "--no-multisample", "--set=calendarRus=on", "stray", "-q"}),
        "config");
    ASSERT_TRUE(parsed) << parsed.Why().Text();
    const SceneOptions& options = *parsed;
    EXPECT_EQ(options.delayMicroseconds, 30000);
    EXPECT_TRUE(options.root);
    ASSERT_TRUE(options.windowId.has_value());
    EXPECT_EQ(*options.windowId, 0x1c00007UL);
    EXPECT_EQ(options.smoothEdges, SmoothEdges::Never);
    // Assignments keep command-line order, with --fps's entry placed where --fps appeared.
    EXPECT_EQ(options.assignments, Words({"showClock=off", "showFrameRate=on", "calendarRus=on"}));
    EXPECT_FALSE(options.help);

    // No words at all give no delay, Automatic smooth edges and no window id.
    const Result<SceneOptions> none = ParseSceneOptions({}, "config");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->delayMicroseconds.has_value());
    EXPECT_EQ(none->smoothEdges, SmoothEdges::Automatic);

    // A later --smooth-edges overrides an earlier --no-multisample, for each of the three choices.
    for (const char* when : {"automatic", "always", "never"}) {
        const Result<SceneOptions> chosen = ParseSceneOptions(Words({"--no-multisample", "--smooth-edges", when}),
                                                              "config");
        ASSERT_TRUE(chosen) << chosen.Why().Text();
        EXPECT_EQ(chosen->smoothEdges, ParseSmoothEdges(when)) << when;
    }
    EXPECT_FALSE(none->windowId.has_value());
}

TEST(SceneOptions, RefusesUnknownOptionsAndBadValuesWithOneLine)
{
    struct Case {
        std::vector<std::string> words;
        const char* problem;
    } cases[] = {
        {Words({"--bogus"}), "unknown option '--bogus'"},
        {Words({"--fps", "--window-ids", "1"}), "unknown option '--window-ids'"},
        {Words({"--delay"}), "--delay needs a value"},
        {Words({"--delay", "-5"}), "'-5' is not a delay"},
        {Words({"--delay", "fast"}), "'fast' is not a delay"},
        {Words({"--delay=20000000"}), "'20000000' is not a delay"},
        {Words({"--window-id", "0"}), "'0' is not a window id"},
        {Words({"--window-id", "0x"}), "'0x' is not a window id"},
        {Words({"--window-id", "12ab"}), "'12ab' is not a window id"},
        {Words({"--window-id", "0x100000000"}), "'0x100000000' is not a window id"},
        {Words({"--set", "showClock"}), "'showClock' is not of the form NAME=VALUE."},
        {Words({"--set", "ShowClock=on"}), "there is no setting called 'ShowClock'"},
        {Words({"--set", "displayMode=7x7"}), "'7x7' is not a display mode"},
        {Words({"--set"}), "--set needs a value"},
        {Words({"--fps=on"}), "--fps takes no value"},
        {Words({"--smooth-edges", "Always"}), "'Always' is not a choice of smooth edges"},
        {Words({"--smooth-edges"}), "--smooth-edges needs a value"},
    };
    // Every refusal must name its problem and contain no newline. The table also fixes limits: a
    // delay of 20000000 is refused, and a window id of 0, a bare "0x", mixed text like "12ab", or
    // 0x100000000 (one past 32 bits) is refused.
    for (const Case& c : cases) {
        const Result<SceneOptions> refused = ParseSceneOptions(c.words, "config");
        EXPECT_FALSE(refused) << c.words[0];
        const std::string& problem = refused.Why().Text();
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}

// A refused --set points to the settings program that goes with the player
// as it was invoked: config beside the install directory's Tarnwood,
// tarnwood-config beside the installed links.
TEST(SceneOptions, RefusedAssignmentNamesTheSettingsProgramOfTheInvokedPlayer)
{
    const struct {
        const char* player;
        const char* advice;
    } cases[] = {{"Tarnwood", "(names are case-sensitive; see config --help)."},
                 {"tarnwood", "(names are case-sensitive; see tarnwood-config --help)."}};
    // The advice names the settings program that SettingsProgramName derives from the player's
    // name: "Tarnwood" gives "config", "tarnwood" gives "tarnwood-config".
    for (const auto& c : cases) {
        const Result<SceneOptions> refused = ParseSceneOptions(Words({"--set", "ShowClock=on"}),
                                                               SettingsProgramName(c.player));
        ASSERT_FALSE(refused) << c.player;
        EXPECT_NE(refused.Why().Text().find(c.advice), std::string::npos) << refused.Why().Text();
    }
}

TEST(SceneOptions, AssignmentsOverrideTheFileSettingsInOrderAndRefusalsChangeNothing)
{
    Settings file;
    file.showClock = 1;
    file.displayMode = 3;
    // Assignments apply in order: the trailing --fps outweighs "showFrameRate=off", so
    // showFrameRate ends as 1. "showClock=0" is taken as off, and "800x600" becomes displayMode 2.
    const Result<SceneOptions> options = ParseSceneOptions(
        Words({"--fps", "--set", "showFrameRate=off", "--set", "showClock=0", "--set", "displayMode=800x600", "--fps"}),
        "config");
    ASSERT_TRUE(options) << options.Why().Text();
    const Settings run = ApplySceneOptions(file, *options);
    EXPECT_EQ(run.showFrameRate, 1);
    EXPECT_EQ(run.showClock, 0);
    EXPECT_EQ(run.displayMode, 2);
    // Settings that no word names keep the file's values.
    EXPECT_EQ(run.showCalendar, file.showCalendar);

    Settings kept = file;
    // A refused assignment leaves its target unchanged, which the next check confirms by comparing
    // with the untouched file.
    EXPECT_EQ(ApplySettingAssignment("showClock=sometimes", kept, "config").Text(),
              "'sometimes' is not a value for showClock; use on or off.");
    EXPECT_EQ(kept, file);
}

// Hosts run the saver for hours unwatched: paced unless told otherwise. The
// program's own surface draws as fast as the buffer swap allows.
TEST(SceneOptions, FrameDelayIsTheOptionElseTheHostedDefaultInAHostsWindowOnly)
{
    const struct {
        std::vector<std::string> words;
        bool hosted;
        long delay;
    } cases[] = {
        {{}, true, kHostedFrameDelayMicroseconds},
        {{}, false, 0},
        {{"--delay", "0"}, true, 0},
        {{"--delay", "100000"}, true, 100000},
        {{"--delay=5000"}, false, 5000},
    };
    // An explicit --delay wins, even 0. Without one, hosted runs get kHostedFrameDelayMicroseconds
    // and other runs get 0.
    for (const auto& c : cases) {
        const Result<SceneOptions> options = ParseSceneOptions(c.words, "config");
        ASSERT_TRUE(options) << options.Why().Text();
        EXPECT_EQ(FrameDelay(*options, c.hosted), c.delay) << c.words.size() << " words, hosted " << c.hosted;
    }
}

// Returned as the root window, so any case expecting 0x2a3 shows that the callback was consulted.
unsigned long FakeRoot()
{
    return 0x2a3;
}

TEST(SceneOptions, HostWindowComesFromTheOptionThenTheEnvironmentThenTheRoot)
{
    SceneOptions root;
    root.root = true;
    SceneOptions explicitId;
    explicitId.root = true;
    explicitId.windowId = 0x500001UL;
    SceneOptions plain;
    struct Case {
        const char* what;
        const SceneOptions* options;
        const char* environment;
        unsigned long window;
    } cases[] = {
        {"--window-id wins over the environment", &explicitId, "0x600001", 0x500001UL},
        {"--root takes the environment's window", &root, "6291457", 6291457UL},
        {"--root takes hex too", &root, "0x600001", 0x600001UL},
        {"--root without it is the root window", &root, nullptr, 0x2a3UL},
        {"an empty variable counts as unset", &root, "", 0x2a3UL},
        {"no option, environment set", &plain, "0x600001", 0x600001UL},
        {"no option, nothing set: full screen", &plain, nullptr, 0UL},
    };
    for (const Case& c : cases) {
        // Precedence: windowId beats the environment. With root set, the environment value
        // (decimal or hex) is used, else the callback. An empty value counts as unset. Without
        // root, the environment is still used when set, and 0 means full screen.
        const Result<HostWindowChoice> choice = ChooseHostWindow(*c.options, c.environment, FakeRoot);
        ASSERT_TRUE(choice) << c.what;
        EXPECT_EQ(choice->window, c.window) << c.what;
        EXPECT_FALSE(choice->ignored) << c.what;
    }
    // With --root a bad environment value is a refusal; without it, the same value is accepted as
    // window 0 with the ignored message filled in.
    EXPECT_EQ(ChooseHostWindow(root, "screen0", FakeRoot).Why().Text(),
              "XSCREENSAVER_WINDOW holds 'screen0', which is not a window id.");
    // Without a host's option, a leftover value inherited from some parent
    // only earns a warning: the scene runs full screen.
    const Result<HostWindowChoice> leftover = ChooseHostWindow(plain, "screen0", FakeRoot);
    ASSERT_TRUE(leftover);
    EXPECT_EQ(leftover->window, 0UL);
    EXPECT_EQ(leftover->ignored.Text(), "XSCREENSAVER_WINDOW holds 'screen0', which is not a window id; ignored.");
}

}
}
