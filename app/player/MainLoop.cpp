#include "app/player/MainLoop.h"

#include "app/player/RunModeSignals.h"
#include "app/player/WorkWait.h"
#include "app/runtime/FrameStep.h"

#include <algorithm>

namespace tarnwood {

namespace {

// More events than any person or host sends in one frame.
constexpr int kEventsPerFrame = 256;

// The longest nap of a pause between two looks at the events.
constexpr auto kEventNap = std::chrono::milliseconds(20);

}

bool IsEndingEvent(const InputEvent& event, const Settings& settings, std::uint32_t ticks)
{
    switch (event.kind) {
    case InputKind::KeyDown:
        return event.escape;
    case InputKind::MouseMotion:
        return ticks > 3000 && settings.exitOnMouseMove != 0;
    case InputKind::Other:
        return false;
    }
    return false;
}

void RunMainLoop(SceneRoots& roots, const Settings& settings, Display& display, long delayMicroseconds)
{
    DisplayHostWindow* host = display.HostWindow();
    const auto delay = std::chrono::microseconds(delayMicroseconds);
    WorkClock::time_point nextFrame = WorkClock::now();
    bool quit = false;
    auto end = [&]() {
        quit = true;
        EndScene(roots);
    };
    while (!quit || !SceneEnded(roots)) {
        if (host != nullptr) {
            if (host->Update()) {
                const ScreenEdges before = display.Edges();
                display.Resize(host->Width(), host->Height());
                MoveOverlays(roots, settings.Overlays(), before, display.Edges());
            }
            // Nothing is left to draw into; the teardown deletes what lives.
            if (host->Gone())
                return;
        }
        // A bounded drain: a source that posts events as fast as they are
        // read (pointer warping, a flooding client) must not stop the frames.
        InputEvent event;
        for (int drained = 0; drained < kEventsPerFrame && PollInputEvent(event); ++drained) {
            // The host owns the keyboard and the pointer of its window.
            if (host == nullptr && IsEndingEvent(event, settings, TicksSinceStart()))
                end();
        }
        // A stop is answered at once: the frames of an ending are for a
        // person who pressed Escape, not for a host waiting to go on. The
        // teardown deletes what lives.
        if (StopSignalReceived())
            return;
        if (!quit && host != nullptr && !host->Visible()) {
            WaitForWork(host, nullptr);
            continue;
        }
        if (!quit && delayMicroseconds > 0 && WorkClock::now() < nextFrame) {
            // The surface's own event source is not ours to wait on, so on the
            // program's own surface the pause is cut into short naps with
            // the events drained between them: Escape ends a long pause.
            const WorkClock::time_point wake = host != nullptr ? nextFrame
                                                               : std::min(nextFrame, WorkClock::now() + kEventNap);
            WaitForWork(host, &wake);
            continue;
        }
        RenderFrame(roots, TicksSinceStart());
        display.SwapBuffers();
        // Counted from the frame's end: a frame slower than the delay is
        // still followed by the pause, as the hosts' own programs do.
        nextFrame = WorkClock::now() + delay;
    }
}

}
