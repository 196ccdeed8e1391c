/*
 * Turns the scene run's command-line words into SceneOptions, and derives from them the run's
 * settings, host window and frame delay. ParseSceneOptions fills one SceneOptions through lambdas
 * in an option table that ReadOptions walks. The --set values are checked there but kept as text,
 * and ApplySceneOptions applies them later, in order, on top of the file settings.
 * ChooseHostWindow and FrameDelay resolve what the options left unset, and ParseWindowId serves
 * both --window-id and XSCREENSAVER_WINDOW.
 */
#include "app/player/SceneOptions.h"

#include "app/OptionReader.h"
#include "app/settings/SettingAssignment.h"

#include <cerrno>
#include <cstdlib>

namespace tarnwood {

std::optional<unsigned long> ParseWindowId(const std::string& text)
{
    // A sign is refused up front, because strtoull would otherwise accept "-1" and wrap it to a
    // huge value.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    // Only a prefix followed by at least one more character counts as hex. "0x" alone stays base
    // 10, where strtoull stops at the 'x' and the end check below rejects it.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    // Rejects overflow, no digits, trailing text, zero and anything beyond 32 bits. For example,
    // "0x1A00003" gives 27262979, and "4294967296" is refused.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value == 0 || value > 0xFFFFFFFFULL)
        return std::nullopt;
    return static_cast<unsigned long>(value);
}

namespace {

std::string NotADelay(const std::string&, const std::string& value)
{
    return "'" + value + "' is not a delay; give microseconds from 0 to 10000000.";
}

}

std::string SettingsProgramName(const std::string& playerName)
{
    // Only the exact name "Tarnwood" maps to config; any other name, whatever its case, maps to
    // tarnwood-config.
    return playerName == "Tarnwood" ? "config" : "tarnwood-config";
}

Result<SceneOptions> ParseSceneOptions(const std::vector<std::string>& words, const std::string& settingsProgram)
{
    SceneOptions options;
    const auto windowId = [&options](const std::string& text) {
        // When --window-id is given more than once, the last one given wins.
        options.windowId = ParseWindowId(text);
        if (!options.windowId)
            return Problem("'" + text + "' is not a window id; give it in decimal or as 0x followed by hex digits.");
        return Problem();
    };
    const auto root = [&options](const std::string&) {
        options.root = true;
        return Problem();
    };
    const auto fps = [&options](const std::string&) {
        // --fps is recorded as an assignment, so it is applied in command-line order with the
        // --set ones: a later --set showFrameRate=off is applied after it.
        options.assignments.push_back("showFrameRate=on");
        return Problem();
    };
    const auto set = [&options, &settingsProgram](const std::string& assignment) {
        // The assignment is tried on a throwaway default Settings only to refuse a bad one now,
        // with settingsProgram named in its message. The text itself is applied later, on the file
        // settings.
        Settings check;
        if (Problem refused = ApplySettingAssignment(assignment, check, settingsProgram))
            return refused;
        options.assignments.push_back(assignment);
        return Problem();
    };
    const auto noMultisample = [&options](const std::string&) {
        options.smoothEdges = SmoothEdges::Never;
        return Problem();
    };
    const auto smoothEdges = [&options](const std::string& text) {
        const std::optional<SmoothEdges> chosen = ParseSmoothEdges(text);
        if (!chosen)
            return Problem("'" + text + "' is not a choice of smooth edges; give automatic, always or never.");
        options.smoothEdges = *chosen;
        return Problem();
    };
    const auto help = [&options](const std::string&) {
        options.help = true;
        return Problem();
    };
    const auto version = [&options](const std::string&) {
        options.version = true;
        return Problem();
    };
    // Each entry names its spellings, whether a value follows and the lambda that records it.
    // --delay accepts 0 to 10000000 microseconds and reports anything else through NotADelay.
    const std::vector<OptionWord> table = {
        {{"--window-id", "-window-id"}, OptionValue::Required, windowId},
        {{"--root", "-root"}, OptionValue::None, root},
        {{"--fps"}, OptionValue::None, fps},
        NumberOption("--delay", 0, 10'000'000, NotADelay, [&options](long delay) { options.delayMicroseconds = delay; }),
        {{"--set"}, OptionValue::Required, set},
        {{"--smooth-edges"}, OptionValue::Required, smoothEdges},
        {{"--no-multisample"}, OptionValue::None, noMultisample},
        {{"--help"}, OptionValue::Ignored, help},
        {{"--version"}, OptionValue::Ignored, version},
    };
    OptionRules rules;
    // The host's switches (/s, /p ID, /c) are the run mode's to read.
    rules.valueAfterEquals = true;
    rules.leaveOtherWords = true;
    rules.unknown = [](const std::string& name) { return "unknown option '" + name + "' (see --help)."; };
    rules.missingValue = [](const std::string& name) { return name + " needs a value (see --help)."; };
    rules.valueNotTaken = [](const std::string& name) { return name + " takes no value (see --help)."; };
    if (Problem refused = ReadOptions(words, table, rules))
        return refused;
    return options;
}

Settings ApplySceneOptions(Settings fileSettings, const SceneOptions& options)
{
    // Each assignment is applied in order, so a later one for the same setting is applied after an
    // earlier one. A refusal is dropped here, since ParseSceneOptions already checked each one.
    for (const std::string& assignment : options.assignments)
        ApplySettingAssignment(assignment, fileSettings, "config");
    return fileSettings;
}

Result<HostWindowChoice> ChooseHostWindow(const SceneOptions& options, const char* environmentWindow,
                                          unsigned long (*rootWindow)())
{
    HostWindowChoice choice;
    // An explicit --window-id wins over both XSCREENSAVER_WINDOW and --root.
    if (options.windowId) {
        choice.window = *options.windowId;
        return choice;
    }
    // An empty variable counts as unset.
    if (environmentWindow != nullptr && *environmentWindow != '\0') {
        const std::optional<unsigned long> id = ParseWindowId(environmentWindow);
        if (!id) {
            const std::string notAnId = std::string("XSCREENSAVER_WINDOW holds '") + environmentWindow
                + "', which is not a window id";
            // Only a host passes --root; without it the variable may be a
            // leftover inherited from some parent, and the scene runs anyway.
            if (options.root)
                return Problem(notAnId + ".");
            choice.ignored = Problem(notAnId + "; ignored.");
            return choice;
        }
        choice.window = *id;
        return choice;
    }
    // With --root and no usable variable, this is the display's root window. rootWindow may give
    // 0, which leaves the program's own full-screen surface. Without --root the choice stays 0.
    if (options.root)
        choice.window = rootWindow();
    return choice;
}

long FrameDelay(const SceneOptions& options, bool hosted)
{
    // An explicit --delay wins even when it is 0: --delay 0 in a host's window draws without
    // pausing.
    if (options.delayMicroseconds)
        return *options.delayMicroseconds;
    return hosted ? kHostedFrameDelayMicroseconds : 0;
}

void PrintSceneUsage(std::ostream& out, const std::string& name)
{
    const std::string config = SettingsProgramName(name);
    out << "Usage: " << name
        << " [OPTION...]\n"
           "Shows the tree scene full screen until Escape, or in a screensaver host's window.\n"
           "\n"
           "  --window-id ID      draw into the existing X window ID (decimal or 0x hex)\n"
           "  --root              draw into $XSCREENSAVER_WINDOW, or else the root window\n"
           "  --fps               show the frame rate (as showFrameRate=on)\n"
           "  --delay MICROSECONDS  pause after each frame (default 30000 in a host's\n"
           "                      window, else 0)\n"
           "  --set NAME=VALUE    change a setting for this run only (names and values as in\n"
           "                      "
        << config
        << " --help); may be given more than once\n"
           "  --smooth-edges WHEN  smooth edges by multisampling: automatic (the default:\n"
           "                      always full screen, in a host's window only where a GPU\n"
           "                      draws), always or never\n"
           "  --no-multisample    the same as --smooth-edges never\n"
           "  --help              show this help\n"
           "  --version           show the version\n"
           "\n"
           "Host switches: /s runs the screensaver, /c the settings program, /p ID paints the\n"
           "preview into window ID. -window-id and -root are accepted too.\n"
           "With XSCREENSAVER_WINDOW set, the scene draws into that window. In a host's window\n"
           "keys and the mouse are left to the host; SIGTERM, SIGINT or SIGHUP end the scene.\n";
}

}
