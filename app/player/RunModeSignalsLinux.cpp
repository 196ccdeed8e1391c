#include "app/player/RunModeSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwood {

namespace {

// How long the orderly stop may take once a stop signal has arrived. Hosts
// wait for their program to end before they unlock the screen or start the
// next one, and a stop must win whatever the process is waiting on: a bus
// that never answers while SDL starts, a frame that takes seconds on a
// software renderer, a driver's event pump. The process writes nothing, so
// ending it where it stands loses nothing.
constexpr long kOrderlyStopMicroseconds = 800'000;

volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t forwardTo = 0;
int wakePipe[2] = {-1, -1};

void SetStopSignalsBlocked(bool blocked)
{
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stops, signal);
    sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

// The orderly stop overran: the process ends as a clean stop ends it. A
// program it waits for (the player of /s) is ended first and reaped, so
// that it never outlives this process, even for the moment the kernel
// would take to end it after us.
[[noreturn]] void OnStopOverrun(int)
{
    const pid_t child = static_cast<pid_t>(forwardTo);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    _exit(0);
}

void OnStopSignal(int signal)
{
    const int savedErrno = errno;
    if (stopSignal == 0) {
        itimerval deadline = {};
        deadline.it_value.tv_sec = kOrderlyStopMicroseconds / 1'000'000;
        deadline.it_value.tv_usec = kOrderlyStopMicroseconds % 1'000'000;
        setitimer(ITIMER_REAL, &deadline, nullptr);
    }
    stopSignal = signal;
    const pid_t child = static_cast<pid_t>(forwardTo);
    if (child > 0)
        kill(child, signal);
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        ssize_t ignored = write(wakePipe[1], &byte, 1);
        (void)ignored;
    }
    errno = savedErrno;
}

}

void CatchStopSignals()
{
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    struct sigaction overrun = {};
    overrun.sa_handler = OnStopOverrun;
    sigemptyset(&overrun.sa_mask);
    sigaction(SIGALRM, &overrun, nullptr);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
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
    std::atomic_signal_fence(std::memory_order_seq_cst);
    SetStopSignalsBlocked(false);
    if (child > 0 && stopSignal != 0)
        kill(child, SIGTERM);
}

}
