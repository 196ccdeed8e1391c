#include "app/player/WorkWait.h"

#include <windows.h>

namespace tarnwood {

// The scene window's messages are its events and its stop requests: the wait
// ends on the first one that arrives. The Windows build has no host window.
void WaitForWork(const DisplayHostWindow*, const WorkClock::time_point* deadline)
{
    DWORD timeout = INFINITE;
    if (deadline != nullptr) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - WorkClock::now()).count();
        if (left <= 0)
            return;
        timeout = static_cast<DWORD>(left < 0x7fffffff ? left : 0x7fffffff);
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}
