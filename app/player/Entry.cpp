/*
 * Program entry that turns the command-line words into one text, picks a run mode from the host's
 * switch in it, and runs that mode. Screensaver mode holds back the install-directory problem
 * before the shared process objects start. Every mode then runs after StartProcessObjects.
 */
#include "app/player/Entry.h"

#include "app/player/HostModes.h"
#include "app/player/RunMode.h"
#include "app/player/SceneMode.h"
#include "app/runtime/InvokedName.h"
#include "app/runtime/ProcessObjects.h"
#include "platform/RegistryString.h"

#include <string>
#include <vector>

namespace tarnwood {

int TarnwoodMain(int argc, const char* const* argv)
{
    const CommandLine parsed = ParseCommandLine(JoinArguments(argc, argv));
    // The player it starts reads the same files and reports an unreadable one
    // itself; one line is enough.
    if (parsed.mode == RunMode::Screensaver)
        HoldBackInstallDirectoryProblem();
    StartProcessObjects();
    switch (parsed.mode) {
    case RunMode::Screensaver:
        return RunScreensaverMode();
    case RunMode::Configuration:
        return RunConfigurationMode();
    case RunMode::Preview:
        return RunPreview(parsed.previewHandle);
    case RunMode::Scene:
        break;
    }
    // The scene mode, also reached when no host switch matches, gets the raw words after the
    // program name rather than the joined text.
    return RunSceneMode(std::vector<std::string>(argv + 1, argv + argc), InvokedName(argv[0], "Tarnwood"));
}

}
