#pragma once

#include "app/runtime/InputEvent.h"

#include <SDL/SDL.h>

namespace tarnwood {

// The input event an SDL event is to the main loop.
InputEvent ToInputEvent(const SDL_Event& event);

}
