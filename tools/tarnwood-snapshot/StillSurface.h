#pragma once

#include "app/runtime/Display.h"
#include "platform/Result.h"

#include <memory>

namespace tarnwood {

// Opens the Display a still frame is drawn into: a surface of exactly width
// x height pixels, drawn one to one (never scaled to a screen), whose back
// buffer glReadPixels can read. Fails, closing what it opened, when the
// platform gives a smaller surface (a Windows window does not reach past
// the screen); ends the process as the Display does when none opens.
Result<std::unique_ptr<Display>> OpenStillDisplay(int width, int height);

}
