/*
 * Asks the condition, sleeping between asks; the deadline is checked only after a failed ask, so
 * the condition is always asked at least once.
 */
#include "WaitUntil.h"

#include <thread>

namespace tarnwood::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration timeout,
               std::chrono::steady_clock::duration interval, const std::function<bool()>& worthWaiting)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline || (worthWaiting && !worthWaiting()))
            return false;
        std::this_thread::sleep_for(interval);
    }
}

}
