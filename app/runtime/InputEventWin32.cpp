#include "app/runtime/InputEvent.h"

#include "app/runtime/SceneWindowWin32.h"

#include <windows.h>
#include <windowsx.h>

namespace tarnwood {

namespace {

// The performance counter at the first call, which the `Display` makes as it
// opens the surface.
LARGE_INTEGER StartCount()
{
    static const LARGE_INTEGER start = [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now;
    }();
    return start;
}

}

bool PollInputEvent(InputEvent& event)
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        return false;
    event = {InputKind::Other, false};
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        event = {InputKind::KeyDown, message.wParam == VK_ESCAPE};
        break;
    case WM_MOUSEMOVE: {
        const POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        POINT& last = LastPointerPosition();
        if (at.x != last.x || at.y != last.y)
            event = {InputKind::MouseMotion, false};
        last = at;
        break;
    }
    case WM_QUIT:
        RequestSceneWindowClose();
        break;
    default:
        break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

std::uint32_t TicksSinceStart()
{
    // The start first: on the first call, it is taken now.
    const LARGE_INTEGER start = StartCount();
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const auto elapsed = static_cast<unsigned long long>(now.QuadPart - start.QuadPart);
    const auto perSecond = static_cast<unsigned long long>(frequency.QuadPart);
    // Whole seconds and the rest apart, so that the product cannot overflow.
    const unsigned long long milliseconds = elapsed / perSecond * 1000 + elapsed % perSecond * 1000 / perSecond;
    return static_cast<std::uint32_t>(milliseconds);
}

}
