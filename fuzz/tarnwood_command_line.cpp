// The command line of the scene program: the words, joined as the program
// receives them, the run mode chosen from them, and the scene options with
// the settings they give and the window they choose.
#include "FuzzSupport.h"
#include "app/player/RunMode.h"
#include "app/player/SceneOptions.h"

#include <cstdlib>

using namespace tarnwood;

namespace {

unsigned long RootWindow()
{
    return 0x123;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> words = fuzz::SplitWords(data, size);
    std::vector<const char*> argv = {"Tarnwood"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    const std::string text = JoinArguments(static_cast<int>(argv.size()), argv.data());
    const CommandLine line = ParseCommandLine(text);
    if (line.mode != RunMode::Preview && line.mode != RunMode::Scene && line.mode != RunMode::Screensaver
        && line.mode != RunMode::Configuration)
        std::abort();

    const Result<SceneOptions> parsed = ParseSceneOptions(words, "config");
    if (!parsed)
        return 0;
    const SceneOptions& options = *parsed;
    if (FrameDelay(options, true) < 0 || FrameDelay(options, false) < 0)
        std::abort();
    ApplySceneOptions(Settings(), options);
    // The last word doubles as the host's XSCREENSAVER_WINDOW.
    const char* environment = words.empty() ? nullptr : words.back().c_str();
    const Result<HostWindowChoice> host = ChooseHostWindow(options, environment, RootWindow);
    if (host && options.windowId && host->window != *options.windowId)
        std::abort();
    if (const auto id = ParseWindowId(text); id && (*id == 0 || *id > 0xFFFFFFFFul))
        std::abort();
    return 0;
}
