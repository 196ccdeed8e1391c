/*
 * Catches the stop signals SIGTERM, SIGINT and SIGHUP with a handler that records the signal,
 * passes it on to a registered child process, and writes a byte to a self-pipe so poll wakes. The
 * other functions block or unblock these signals, set the child, and read the state the handler
 * shares.
 */
#include "app/player/RunModeSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace tarnwood {

namespace {

// Number of the latest stop signal, 0 until one arrives.
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t forwardTo = 0;
// Self-pipe: the read end is for poll, the write end for the handler; -1 when it could not be
// made.
int wakePipe[2] = {-1, -1};

void SetStopSignalsBlocked(bool blocked)
{
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stops, signal);
    sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

void OnStopSignal(int signal)
{
    // kill and write may change errno under the interrupted code.
    const int savedErrno = errno;
    stopSignal = signal;
    const pid_t child = static_cast<pid_t>(forwardTo);
    if (child > 0)
        kill(child, signal);
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        // The write end is non-blocking, so a full pipe loses the byte instead of blocking the
        // handler.
        ssize_t ignored = write(wakePipe[1], &byte, 1);
        (void)ignored;
    }
    errno = savedErrno;
}

}

void CatchStopSignals()
{
    // The pipe is made once; O_CLOEXEC keeps it out of launched programs.
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    SetStopSignalsBlocked(false);
}

void HoldStopSignals()
{
    SetStopSignalsBlocked(true);
}

bool StopSignalReceived()
{
    return stopSignal != 0;
}

int StopSignalDescriptor()
{
    return wakePipe[0];
}

void ForwardStopSignalsTo(pid_t child)
{
    forwardTo = static_cast<std::sig_atomic_t>(child);
    // Orders the store to `forwardTo` before unblocking, so a handler run at unblock already sees
    // the new child.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    SetStopSignalsBlocked(false);
    // A signal that arrived before the child existed reaches it as SIGTERM, whatever the original
    // signal was.
    if (child > 0 && stopSignal != 0)
        kill(child, SIGTERM);
}

}
