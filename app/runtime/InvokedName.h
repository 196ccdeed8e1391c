#pragma once

#include <string>

namespace tarnwood {

// The name a program was started by, for its help and messages: the program
// name of `argv0` (ProgramNameOf: the file name without its folder, on
// Windows without ".exe"), or `fallback` when that is empty or `argv0` null.
std::string InvokedName(const char* argv0, const char* fallback);

}
