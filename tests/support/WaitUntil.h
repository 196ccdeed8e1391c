#pragma once

#include <chrono>
#include <functional>

namespace tarnwood::test {

// Asks `condition` until it holds: at once, then again `interval` after each
// answer, until `timeout` has passed since the call (an ask that starts just
// before then is still counted). True as soon as it holds; false when the time
// ran out, or earlier when `worthWaiting` is given and answers false after a
// failed ask (say, the process that would make the condition true has ended).
bool WaitUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration timeout,
               std::chrono::steady_clock::duration interval = std::chrono::milliseconds(50),
               const std::function<bool()>& worthWaiting = {});

}
