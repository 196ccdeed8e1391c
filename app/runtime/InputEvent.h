#pragma once

#include <cstdint>

namespace tarnwood {

// What the main loop needs to know of one input event of the program's own
// surface: the platform's event (an SDL event, a window message) reduced to
// the kinds that can end a run.
enum class InputKind {
    KeyDown,  // a key went down; `escape` says whether it was Escape
    MouseMotion,  // the pointer moved
    Other,  // anything else: key releases, buttons, focus, quit requests
};

struct InputEvent {
    InputKind kind = InputKind::Other;
    bool escape = false;
};

// Takes the next waiting input event of the display's surface into `event`;
// false when none is waiting. Never blocks. Only on the thread that made the
// `Display`, while it exists.
bool PollInputEvent(InputEvent& event);

// Milliseconds since the display started: the clock of every frame and of
// the ending events' grace time. Monotonic; wraps after 49 days as a 32-bit
// count does.
std::uint32_t TicksSinceStart();

}
