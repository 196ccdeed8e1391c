#include "app/player/RunModeSignals.h"

namespace {

// The stop handlers go in before any library's initialiser runs: the SDL 1.2
// library loads SDL 2 and some fifty libraries from its own initialiser,
// which takes 15-40 ms before main is reached, and a host's SIGTERM in that
// time would otherwise end the process by the signal. Only the kernel's exec
// and the dynamic loader's mapping (a few ms) come before this.
void CatchStopSignalsFirst(int, char**, char**)
{
    tarnwood::CatchStopSignals();
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const catchStopSignalsFirst)(int, char**,
                                                                                  char**) = CatchStopSignalsFirst;

}
