#pragma once

#include <sys/types.h>

namespace tarnwood {

// The signals that ask a run to stop: SIGTERM (hosts), SIGINT (Ctrl+C) and
// SIGHUP (a closed terminal). Installed before SDL starts, so SDL leaves
// them to us instead of turning them into SDL_QUIT events, which the scene
// ignores. The handler only records the signal, writes one byte to a
// non-blocking pipe and, when a child is registered, passes the signal on
// to it with kill(); nothing else runs inside it. The first stop signal also
// sets a deadline (SIGALRM, 0.8 s): a process whose orderly stop has not
// ended it by then ends there with exit code 0, as a clean stop does,
// whatever it was waiting on; a child that signals are passed on to is
// killed and reaped first. Nothing else in the process may use SIGALRM.
// Then lets the stop signals through: a screensaver-mode parent starts the
// player with them held back (HoldStopSignals), and any that arrived since
// are handled now. Safe to call again; the Tarnwood program calls it before
// any library initialiser runs.
void CatchStopSignals();

// Holds the stop signals back (blocks them) until ForwardStopSignalsTo lets
// them through. A program started in between inherits the block through
// exec, so a signal passed on to it while it starts stays pending until its
// own CatchStopSignals, instead of running an inherited handler in the
// child or ending it by the default action.
void HoldStopSignals();

// Whether a stop signal has arrived since CatchStopSignals.
bool StopSignalReceived();

// A descriptor that becomes readable when a stop signal arrives (for poll);
// -1 before CatchStopSignals.
int StopSignalDescriptor();

// From now on every stop signal is passed on to process `child` as well;
// 0 stops passing them on. Then lets held signals through, which are passed
// on in turn. When one has already arrived, `child` gets SIGTERM at once,
// so a signal that came before the child existed is not lost.
void ForwardStopSignalsTo(pid_t child);

}
