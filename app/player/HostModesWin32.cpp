#include "app/player/HostModes.h"

#include "app/player/PreviewWindow.h"
#include "platform/LaunchProgram.h"
#include "platform/RegistryString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tarnwood {

namespace {

// A window program's stderr goes nowhere unless redirected; where it is,
// this line is the trace of a launch that failed.
void ReportFailedLaunch(const Problem& problem)
{
    std::fprintf(stderr, "Tarnwood: %s\n", problem.Text().c_str());
}

}

int RunScreensaverMode()
{
    // The scene player inherits this environment.
    _putenv_s("SDL_VIDEO_ALLOW_SCREENSAVER", "1");
    int exitCode = 0;
    const Problem notStarted = LaunchProgram("Tarnwood.exe", true, nullptr, &exitCode);
    if (notStarted) {
        WriteInstallDirectoryProblem();
        ReportFailedLaunch(notStarted);
        return 1;
    }
    // The host learns of a player that failed: its exit code (an exception
    // code when it crashed) is passed on as it is.
    return exitCode;
}

int RunConfigurationMode()
{
    if (const Problem notStarted = LaunchProgram("config.exe", false))
        ReportFailedLaunch(notStarted);
    return 0;
}

int RunPreview(int paneHandle)
{
    // Window handles fit in 32 bits, also on 64-bit Windows; the host passes
    // them in decimal.
    RunPreviewWindow(static_cast<unsigned long>(static_cast<std::uint32_t>(paneHandle)));
    return 0;
}

}
