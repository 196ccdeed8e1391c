#pragma once

#include <string>

namespace tarnwood {

// The name a program was started by, for its help and messages: the last
// part of `argv0`, or `fallback` when that is empty or null.
std::string InvokedName(const char* argv0, const char* fallback);

}
