#include "app/player/Entry.h"

#include "app/player/HostModes.h"
#include "app/player/RunMode.h"
#include "app/player/SceneMode.h"
#include "platform/RegistryString.h"
#include "proctex/ProceduralTextureManager.h"
#include "resources/ResourceManager.h"
#include "resources/TransparentList.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace tarnwood {

// The process-wide objects are made in a fixed order before any mode runs and
// are destroyed in the reverse order at exit; every later rand() draws from
// the sequence seeded here, so each run starts differently.
void StartProcessObjects()
{
    ResourceManager::Instance();
    ProceduralTextureManager::Instance();
    TransparentList::Instance();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    InstallDirectory();
}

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
    return RunSceneMode(std::vector<std::string>(argv + 1, argv + argc), InvokedName(argv[0], "Tarnwood"));
}

}
