/*
 * Blocks in ppoll on the stop pipe and, when hosted, on the host window's connection. The wait
 * ends when either becomes readable, the deadline passes or a signal interrupts it.
 */
#include "app/player/WorkWait.h"

#include "app/player/RunModeSignals.h"

#include <poll.h>

namespace tarnwood {

void WaitForWork(const DisplayHostWindow* host, const WorkClock::time_point* deadline)
{
    const int hostDescriptor = host != nullptr ? host->Descriptor() : -1;
    pollfd ready[2] = {{StopSignalDescriptor(), POLLIN, 0}, {hostDescriptor, POLLIN, 0}};
    timespec timeout{};
    if (deadline != nullptr) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - WorkClock::now()).count();
        if (left <= 0)
            return;
        // For example, 1.5 s left gives tv_sec 1 and tv_nsec 500000000.
        timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
    }
    ppoll(ready, hostDescriptor >= 0 ? 2 : 1, deadline != nullptr ? &timeout : nullptr, nullptr);
}

}
