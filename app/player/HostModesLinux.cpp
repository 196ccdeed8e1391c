#include "app/player/HostModes.h"

#include "app/player/PreviewWindow.h"
#include "app/player/RunModeSignals.h"
#include "platform/LaunchProgram.h"
#include "platform/RegistryString.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace tarnwood {

namespace {

// Nothing is shown when a launch fails, so the one line on stderr is the only
// trace of it.
void ReportFailedLaunch(const Problem& problem)
{
    std::fprintf(stderr, "Tarnwood: %s\n", problem.Text().c_str());
}

// The player's own exit code; 0 when a stop signal ended it (it normally
// catches them and ends with 0 itself); 1 for any other signal.
int PlayerOutcome(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) {
        const int signal = WTERMSIG(waitStatus);
        return signal == SIGTERM || signal == SIGINT || signal == SIGHUP ? 0 : 1;
    }
    return 1;
}

}

int RunScreensaverMode()
{
    // SDL keeps the desktop's own screensaver off while a window is open;
    // the scene player inherits this and lets it run.
    setenv("SDL_VIDEO_ALLOW_SCREENSAVER", "1", 1);
    // A host that stops the screensaver stops this process; the player is
    // told too, and this process waits until it has gone, leaving no orphan.
    // Held back from before the fork until the player's id is known, a stop
    // signal reaches the player whenever it comes: the player inherits the
    // hold and lets it go once its own handlers are in place.
    CatchStopSignals();
    if (StopSignalReceived())
        return 0;
    HoldStopSignals();
    int waitStatus = 0;
    const auto forward = [](pid_t player) { ForwardStopSignalsTo(player); };
    const Problem notStarted = LaunchProgram("Tarnwood.exe", true, forward, &waitStatus);
    ForwardStopSignalsTo(0);
    if (notStarted) {
        // The player would have said this itself; it may be why it was not found.
        WriteInstallDirectoryProblem();
        ReportFailedLaunch(notStarted);
        return 1;
    }
    // The host learns of a player that failed (it has said why on stderr).
    return PlayerOutcome(waitStatus);
}

int RunConfigurationMode()
{
    if (const Problem notStarted = LaunchProgram("config.exe", false))
        ReportFailedLaunch(notStarted);
    return 0;
}

int RunPreview(int paneHandle)
{
    // Window ids are unsigned 29-bit values; the host passes them in decimal.
    RunPreviewWindow(static_cast<unsigned long>(static_cast<unsigned int>(paneHandle)));
    return 0;
}

}
