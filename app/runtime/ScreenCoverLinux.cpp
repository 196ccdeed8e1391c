/*
 * Moves SDL's X window over the whole screen when no window manager has, and drains queued pointer
 * motion afterwards. Both work only through SDL's X11 handles and its event queue.
 */
#include "app/runtime/ScreenCover.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>

namespace tarnwood {

bool CoverScreenWithSdlWindow()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    ::Display* x = info.info.x11.display;
    // SDL's full-screen window when it has one, otherwise its managed window.
    const Window window = info.info.x11.fswindow != 0 ? info.info.x11.fswindow : info.info.x11.window;
    // SDL's lock guards the X display connection it shares while this code uses it.
    if (info.info.x11.lock_func != nullptr)
        info.info.x11.lock_func();
    bool moved = false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, window, &attributes) != 0 && attributes.screen != nullptr) {
        const int width = WidthOfScreen(attributes.screen);
        const int height = HeightOfScreen(attributes.screen);
        if (attributes.x != 0 || attributes.y != 0 || attributes.width != width || attributes.height != height) {
            XMoveResizeWindow(x, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
            XRaiseWindow(x, window);
            // Waits until the server has applied the move before returning.
            XSync(x, False);
            moved = true;
        }
    }
    if (info.info.x11.unlock_func != nullptr)
        info.info.x11.unlock_func();
    return moved;
}

void DiscardPointerMotion()
{
    SDL_PumpEvents();
    SDL_Event motion;
    while (SDL_PeepEvents(&motion, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) > 0) {}
}

}
