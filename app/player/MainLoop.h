#pragma once

#include "app/runtime/Display.h"
#include "app/runtime/InputEvent.h"
#include "app/settings/Settings.h"
#include "content/TreeScene.h"

#include <cstdint>

namespace tarnwood {

// Whether an event ends the scene: an Escape key press always; mouse motion
// only when `exitOnMouseMove` is set and more than 3000 ms have passed since
// the display started (`ticks`). Every other event, a quit request included,
// is ignored.
bool IsEndingEvent(const InputEvent& event, const Settings& settings, std::uint32_t ticks);

// Drains events and renders frames (RenderFrame, app/runtime/FrameStep.h)
// until an ending event has been seen and both roots are dead. An ending
// event kills both roots (EndScene); the frames after it let the kill
// protocol empty the trees. Needs the Display's GL context.
// A stop request (SIGTERM, SIGINT, SIGHUP on Linux; see RunModeSignals.h) returns at
// once, with the roots still alive, without the ending's frames. In a
// host's window no key or mouse event ends the scene; the
// scene follows the window's size, draws nothing and sleeps while the window
// cannot be seen, and returns at once, with the roots still alive, when the
// window is destroyed. A positive `delayMicroseconds` is a pause after each
// frame's swap; it ends early on a stop signal or the host window's events,
// and on the program's own surface Escape (or, when chosen, mouse motion)
// ends it within a few tens of milliseconds.
void RunMainLoop(SceneRoots& roots, const Settings& settings, Display& display, long delayMicroseconds = 0);

}
