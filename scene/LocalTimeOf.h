#pragma once

#include <ctime>

namespace tarnwood {

// Breaks `moment` down into local calendar fields, thread-safely (the C
// library's localtime shares one buffer). False when the C library cannot
// (a moment out of its range); `local` is then unspecified.
bool LocalTimeOf(std::time_t moment, std::tm& local);

}
