/*
 * Runs the snapshot program. RunSnapshot parses the options, reads an optional settings file,
 * points the resource manager at the install directory and fixes the wall clock, then hands over
 * to the look window or to RunStill. RunStill builds the scene on the still Display and renders
 * frames at simulated 60 fps ticks without swapping. It reads the last frame back, optionally
 * times more frames, and tears down scene and display before writing the PNG and/or preview.
 */
#include "tools/tarnwood-snapshot/Snapshot.h"

#include "app/OptionReader.h"
#include "app/runtime/Display.h"
#include "app/runtime/FrameStep.h"
#include "app/runtime/ProcessObjects.h"
#include "app/settings/Settings.h"
#include "content/TreeScene.h"
#include "platform/Problem.h"
#include "platform/RegistryString.h"
#include "platform/WholeFile.h"
#include "resources/ResourceManager.h"
#include "scene/WallClock.h"
#include "tools/tarnwood-snapshot/FrameReadback.h"
#include "tools/tarnwood-snapshot/LookWindow.h"
#include "tools/tarnwood-snapshot/PreviewPicture.h"
#include "tools/tarnwood-snapshot/SnapshotOptions.h"
#include "tools/tarnwood-snapshot/SnapshotScene.h"
#include "tools/tarnwood-snapshot/StillSurface.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace tarnwood {

namespace {

// The tick of the still's frame `frame` (1 for the first), at a steady 60
// frames per second.
std::uint32_t StillFrameTick(long long frame)
{
    // Rounds frame x 1000 / 60 to the nearest millisecond: frame 1 gives 1030 / 60 = 17, and frame
    // 60 gives 1000.
    return static_cast<std::uint32_t>((frame * 1000 + 30) / 60);
}

Problem WriteStill(const SnapshotOptions& options, const std::vector<std::uint8_t>& pixels)
{
    // The PNG comes first; if it fails, the preview is not attempted.
    if (!options.out.empty()) {
        if (Problem problem = WriteFramePng(options.out, options.width, options.height, pixels))
            return problem;
    }
    if (options.preview.empty())
        return {};
    const Result<std::vector<std::uint8_t>> picture = MakePreviewPicture(pixels, options.width, options.height);
    if (!picture)
        return picture.Why();
    return WriteWholeFile(options.preview, *picture);
}

// Draws `count` frames on from frame `first`, each finished and shown as the
// main loop shows its frames, and prints what they cost in wall time: the
// same code path in every build, for comparing builds.
void TimeFrames(SceneRoots& roots, Display& display, long long first, long count)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(count));
    const Clock::time_point start = Clock::now();
    Clock::time_point before = start;
    for (long i = 0; i < count; ++i) {
        RenderFrame(roots, StillFrameTick(first + i));
        display.SwapBuffers();
        // Waiting for GL to finish makes each measured gap include the frame's drawing, not just
        // queuing its commands.
        glFinish();
        const Clock::time_point after = Clock::now();
        // Each cost runs from the previous frame's end, so the costs add up to `total`.
        costs.push_back(std::chrono::duration<double, std::milli>(after - before).count());
        before = after;
    }
    const double total = std::chrono::duration<double, std::milli>(before - start).count();
    std::sort(costs.begin(), costs.end());
    // Takes the upper middle for an even count: of 4 sorted costs, the third. count is at least 1,
    // since RunStill calls this only when timedFrames > 0.
    std::printf("tarnwood-snapshot: %ld frames, mean %.3f ms, median %.3f ms, fastest %.3f ms\n", count,
                total / static_cast<double>(count), costs[costs.size() / 2], costs.front());
    std::fflush(stdout);
}

int RunStill(const SnapshotOptions& options, const Settings& settings)
{
    Result<std::unique_ptr<Display>> opened = OpenStillDisplay(options.width, options.height);
    if (!opened) {
        ReportSnapshotProblem(opened.Why());
        return 1;
    }
    std::unique_ptr<Display> display = std::move(*opened);
    SceneRoots roots;
    if (const Problem problem = BuildSnapshotScene(options, settings, *display, roots)) {
        ReportSnapshotProblem(problem);
        return 1;
    }
    // At least one frame: --ms 5000 gives 300 frames, while --ms 10 gives 0, which is raised to 1.
    const long long frames = std::max(1LL, static_cast<long long>(options.ms) * 60 / 1000);
    for (long long i = 1; i <= frames; ++i)
        RenderFrame(roots, StillFrameTick(i));
    // No frame was swapped, so the back buffer still holds the last one rendered.
    const Result<std::vector<std::uint8_t>> pixels = ReadFrame(options.width, options.height);
    // Timing starts at the frame after the still one, once the picture has already been read.
    if (pixels && options.timedFrames > 0)
        TimeFrames(roots, *display, frames + 1, options.timedFrames);
    // The scene and display go before any file is written, whether or not the read succeeded.
    DeleteScene(roots);
    display.reset();
    if (!pixels) {
        ReportSnapshotProblem(pixels.Why());
        return 1;
    }
    if (const Problem problem = WriteStill(options, *pixels)) {
        ReportSnapshotProblem(problem);
        return 1;
    }
    return 0;
}

}

int RunSnapshot(const std::vector<std::string>& args)
{
    if (AsksForHelp(args)) {
        std::fputs(kSnapshotUsage, stdout);
        return 0;
    }
    const Result<SnapshotOptions> options = ParseSnapshotOptions(args);
    if (!options) {
        std::fprintf(stderr, "tarnwood-snapshot: %s\n%s", options.Why().Text().c_str(), kSnapshotUsage);
        return 2;
    }
    Settings settings;
    if (!options->settingsPath.empty()) {
        const SettingsFileRead read = ReadSettingsFile(options->settingsPath);
        if (!read.exists || read.Unreadable()) {
            // Here the file was asked for: nothing there is a problem too.
            const Problem why = read.exists ? read.why : Problem::FromErrno(ENOENT);
            ReportSnapshotProblem(Problem("cannot open settings file " + options->settingsPath, why));
            return 1;
        }
        settings = read.settings;
    }
    // --world clears these overlays even when the settings file turns them on.
    if (options->worldOnly) {
        settings.showCalendar = 0;
        settings.showClock = 0;
        settings.showFrameRate = 0;
    }

    // Process objects and the base path must be set before either mode builds the scene from the
    // install directory's archives.
    StartProcessObjects();
    ResourceManager::Instance().SetBasePath(InstallDirectory().Text());
    // A given --time is fixed as local time; otherwise the clock is fixed at the moment the
    // program starts.
    if (options->haveTime)
        WallClock::Instance().FixLocal(options->time, true);
    else
        WallClock::Instance().Fix(std::time(nullptr), true);
    return options->window ? RunLookWindow(*options, settings) : RunStill(*options, settings);
}

}
