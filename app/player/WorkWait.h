#pragma once

#include "app/runtime/DisplayHostWindow.h"

#include <chrono>

namespace tarnwood {

using WorkClock = std::chrono::steady_clock;

// Sleeps until `deadline` (null: without limit), a stop request, or an event
// of the host's window (`host`, null for the program's own surface).
// Returns at once when the deadline has passed.
void WaitForWork(const DisplayHostWindow* host, const WorkClock::time_point* deadline);

}
