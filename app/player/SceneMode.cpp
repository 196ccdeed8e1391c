/*
 * Runs the scene as a screensaver host or a user asked for it: parses the options, chooses the
 * window to draw into, installs the stop handlers, loads the settings, opens the display, builds
 * the tree scene and runs the main loop. Each early return comes before the display opens, so a
 * refused option, --help, --version or an early stop never starts SDL.
 */
#include "app/player/SceneMode.h"

#include "app/player/MainLoop.h"
#include "app/player/RunModeSignals.h"
#include "app/player/SceneOptions.h"
#include "app/runtime/Display.h"
#include "app/runtime/DisplayHostWindow.h"
#include "app/runtime/Version.h"
#include "app/settings/Settings.h"
#include "content/TreeScene.h"
#include "platform/RegistryString.h"
#include "resources/ResourceManager.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace tarnwood {

namespace {

void ReportProblem(const Problem& problem)
{
    std::fprintf(stderr, "Tarnwood: %s\n", problem.Text().c_str());
}

}

int RunSceneMode(const std::vector<std::string>& words, const std::string& name)
{
    const Result<SceneOptions> parsed = ParseSceneOptions(words, SettingsProgramName(name));
    if (!parsed) {
        ReportProblem(parsed.Why());
        return 2;
    }
    const SceneOptions& options = *parsed;
    if (options.help) {
        PrintSceneUsage(std::cout, name);
        return 0;
    }
    if (options.version) {
        std::cout << "Tarnwood " << kTarnwoodVersion << "\n";
        return 0;
    }
    const Result<HostWindowChoice> host = ChooseHostWindow(options, std::getenv("XSCREENSAVER_WINDOW"),
                                                           DisplayHostWindow::DesktopRootWindow);
    if (!host) {
        ReportProblem(host.Why());
        return 2;
    }
    // A malformed XSCREENSAVER_WINDOW without --root is only reported, and the run goes on full
    // screen.
    if (host->ignored)
        ReportProblem(host->ignored);
    const unsigned long hostWindow = host->window;
    // Before SDL starts, so that SDL leaves these signals to the main loop.
    CatchStopSignals();

    // The base path is set before anything reads resources, including the read-ahead that
    // videoStarted starts.
    ResourceManager::Instance().SetBasePath(InstallDirectory().Text());
    const SettingsInEffect inEffect = LoadSettingsInEffect(UserSettingsFilePath(), MachineSettingsFilePath());
    for (const Problem& passedOver : inEffect.passedOver)
        ReportProblem(passedOver);
    // Kept on the heap so that videoStarted, which captures the pointer by reference, can read it,
    // and the teardown below can release it at a chosen point.
    auto settings = std::make_unique<Settings>(ApplySceneOptions(inEffect.settings, options));
    // A host that stops the run before anything is shown gets its answer at
    // once rather than after the display has opened.
    if (StopSignalReceived())
        return 0;
    DisplayOptions displayOptions;
    displayOptions.hostWindow = hostWindow;
    displayOptions.smoothEdges = options.smoothEdges;
    // The archives are read and their images decoded while the GL surface opens.
    displayOptions.videoStarted = [&settings] {
        ResourceManager::Instance().ReadAhead(SceneArchives(settings->Overlays()));
    };
    auto display = std::make_unique<Display>(settings->ModeWidth(), settings->ModeHeight(), settings->ModeDepth(),
                                             displayOptions);
    SceneRoots roots = BuildTreeScene(settings->Overlays(), display->Edges());
    // A nonzero host window counts as hosted, so FrameDelay picks the 30000-microsecond pause
    // unless --delay was given.
    RunMainLoop(roots, *settings, *display, FrameDelay(options, hostWindow != 0));
    // Teardown goes settings, then the scene's roots, then the display, so SDL closes only after
    // the scene built against its edges is deleted.
    settings.reset();
    DeleteScene(roots);
    display.reset();
    return 0;
}

}
