/*
 * Feeds the main loop from SDL: polled SDL events are reduced to InputEvents, and SDL's tick count
 * is the frame clock.
 */
#include "app/runtime/InputEventLinux.h"

namespace tarnwood {

InputEvent ToInputEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        return {InputKind::KeyDown, event.key.keysym.sym == SDLK_ESCAPE};
    case SDL_MOUSEMOTION:
        return {InputKind::MouseMotion, false};
    default:
        return {InputKind::Other, false};
    }
}

bool PollInputEvent(InputEvent& event)
{
    SDL_Event sdlEvent;
    // Nothing waiting: SDL_PollEvent does not block, so neither does this.
    if (!SDL_PollEvent(&sdlEvent))
        return false;
    event = ToInputEvent(sdlEvent);
    return true;
}

std::uint32_t TicksSinceStart()
{
    return SDL_GetTicks();
}

}
