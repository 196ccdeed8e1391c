#pragma once

#include "app/runtime/Display.h"

#include <memory>

namespace tarnwood {

// Opens the Display a still frame is drawn into: a surface of exactly width
// x height pixels, drawn one to one (never scaled to a screen), whose back
// buffer glReadPixels can read. Ends the process as the Display does when
// no surface opens.
std::unique_ptr<Display> OpenStillDisplay(int width, int height);

}
