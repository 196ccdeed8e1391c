#pragma once

#include "app/runtime/SmoothEdges.h"
#include "app/settings/Settings.h"
#include "platform/Result.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarnwood {

// What a scene run was asked for on its command line, for screensaver hosts
// (which pass --root, --window-id, --fps, --delay) and for users.
struct SceneOptions {
    // An explicit --window-id / -window-id.
    std::optional<unsigned long> windowId;
    // --root / -root: XSCREENSAVER_WINDOW when set, else the root window.
    bool root = false;
    // --delay: the pause after each frame, in microseconds; unset,
    // FrameDelay decides.
    std::optional<long> delayMicroseconds;
    // NAME=VALUE assignments from --set and --fps, in command-line order.
    std::vector<std::string> assignments;
    // --smooth-edges automatic|always|never; --no-multisample is never.
    SmoothEdges smoothEdges = SmoothEdges::Automatic;
    bool help = false;
    bool version = false;
};

// Reads the scene options from the command-line words (after the program
// name). Words that do not begin with "--" and are not one of the
// single-dash host forms are left alone, as the run-mode rules give them
// meaning. Options that take a value accept it as the next word or after
// '=' ("--delay=30000"). Fails, with one line without a program prefix, on
// an unknown "--" option, a missing or bad value, or a refused --set
// assignment, which points to `settingsProgram --help`.
Result<SceneOptions> ParseSceneOptions(const std::vector<std::string>& words, const std::string& settingsProgram);

// The settings program that goes with the player invoked as `playerName`:
// `config` beside the install directory's Tarnwood, `tarnwood-config`
// beside the links under every other name (the installed `tarnwood`).
std::string SettingsProgramName(const std::string& playerName);

// A window id as hosts write it: decimal or 0x hexadecimal, non-zero, and
// within the 32 bits an X resource id has.
std::optional<unsigned long> ParseWindowId(const std::string& text);

// The settings of this run: `fileSettings` with the options' assignments
// applied in order. Nothing is written. The assignments were checked by
// ParseSceneOptions; one that is refused anyway is skipped.
Settings ApplySceneOptions(Settings fileSettings, const SceneOptions& options);

// The X window a scene run draws into, and what was passed over to find it.
struct HostWindowChoice {
    // 0: the program's own full-screen surface.
    unsigned long window = 0;
    // One line when XSCREENSAVER_WINDOW was ignored; empty otherwise.
    Problem ignored;
};

// The X window the scene is to draw into, or 0 for its own full-screen
// surface: --window-id, else (with --root or with nothing) the window in
// XSCREENSAVER_WINDOW, else with --root the display's root window
// (`rootWindow`, asked for only then). `environmentWindow` is the text of
// XSCREENSAVER_WINDOW, or null when unset. When the environment holds
// something that is not a window id: with --root fails with one line;
// without it chooses window 0 (full screen), with that line in `ignored`.
Result<HostWindowChoice> ChooseHostWindow(const SceneOptions& options, const char* environmentWindow,
                                          unsigned long (*rootWindow)());

// The pause after each frame in a host's window when --delay is not given,
// as the hosts' own GL programs pause after theirs. A host runs the saver
// for hours with nobody watching, on machines whose driver may not wait for
// vertical blank; on a fast renderer this gives about 30 frames a second,
// and on a slow one (software rendering, where a frame takes longer than
// the pause) it still leaves the processor idle for a part of every frame
// instead of drawing flat out.
inline constexpr long kHostedFrameDelayMicroseconds = 30000;

// The pause after each frame for this run: --delay when given, else
// kHostedFrameDelayMicroseconds in a host's window (`hosted`) and 0 (as fast
// as the buffer swap allows) on the program's own surface.
long FrameDelay(const SceneOptions& options, bool hosted);

// The text of --help for the player started as `name`: the installed name
// (tarnwood) points to tarnwood-config, the install directory's Tarnwood to
// config beside it.
void PrintSceneUsage(std::ostream& out, const std::string& name);

}
