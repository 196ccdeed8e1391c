/*
 * Runs the look-development window on SDL. It opens a windowed Display and builds the snapshot
 * scene, then loops: it polls events, rebuilds the scene on R, renders at the milliseconds since
 * start, saves on S before the swap, and sleeps to about 16 ms a frame. Escape or a quit event
 * ends the loop and deletes the scene. A failed build, first or on reload, returns 1.
 */
#include "tools/tarnwood-snapshot/LookWindow.h"

#include "app/runtime/Display.h"
#include "app/runtime/FrameStep.h"
#include "resources/ResourceManager.h"
#include "tools/tarnwood-snapshot/FrameReadback.h"
#include "tools/tarnwood-snapshot/SnapshotScene.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tarnwood {

namespace {

void SaveFrame(const SnapshotOptions& options, const Display& display)
{
    // Problems go to stdout and are not returned, so a failed save leaves the window running.
    if (options.out.empty()) {
        std::printf("tarnwood-snapshot: no --out file to save to\n");
        return;
    }
    const Result<std::vector<std::uint8_t>> pixels = ReadFrame(display.Width(), display.Height());
    const Problem problem = pixels ? WriteFramePng(options.out, display.Width(), display.Height(), *pixels) : pixels.Why();
    if (problem)
        std::printf("tarnwood-snapshot: %s\n", problem.Text().c_str());
    else
        std::printf("tarnwood-snapshot: saved %s\n", options.out.c_str());
}

}

int RunLookWindow(const SnapshotOptions& options, const Settings& settings)
{
    // Overwrite flag 0: a value already in the environment stays as it is.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    DisplayOptions windowed;
    windowed.fullScreen = false;
    auto display = std::make_unique<Display>(options.width, options.height, 32, windowed);
    SDL_WM_SetCaption("Tarnwood look development: R reloads, S saves, Escape ends", nullptr);
    SceneRoots roots;
    if (const Problem problem = BuildSnapshotScene(options, settings, *display, roots)) {
        ReportSnapshotProblem(problem);
        return 1;
    }
    std::printf("tarnwood-snapshot: showing the archives of %s\n", ResourceManager::Instance().BasePath().c_str());
    std::fflush(stdout);
    const std::uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_Event event;
        bool reload = false;
        bool save = false;
        bool quit = false;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                quit = true;
            if (event.type != SDL_KEYDOWN)
                continue;
            if (event.key.keysym.sym == SDLK_ESCAPE)
                quit = true;
            else if (event.key.keysym.sym == SDLK_r)
                reload = true;
            else if (event.key.keysym.sym == SDLK_s)
                save = true;
        }
        if (quit)
            break;
        if (reload) {
            // The old scene is deleted before BuildSnapshotScene overwrites roots with the new
            // one.
            DeleteScene(roots);
            if (const Problem problem = BuildSnapshotScene(options, settings, *display, roots)) {
                ReportSnapshotProblem(problem);
                return 1;
            }
            std::printf("tarnwood-snapshot: reloaded the archives\n");
            std::fflush(stdout);
        }
        const std::uint32_t frameStart = SDL_GetTicks();
        // The +1 keeps the tick above 0; a frame starting in the loop's first millisecond gets
        // tick 1.
        RenderFrame(roots, frameStart - start + 1);
        // Saving after RenderFrame and before the swap lets ReadFrame find this frame still in the
        // back buffer.
        if (save) {
            SaveFrame(options, *display);
            std::fflush(stdout);
        }
        SDL_GL_SwapBuffers();
        // About 60 frames per second; the software renderer needs no more.
        const std::uint32_t spent = SDL_GetTicks() - frameStart;
        // `spent` is unsigned, so the check keeps 16 - spent from wrapping; a 10 ms frame sleeps 6
        // ms, and a 20 ms frame does not sleep.
        if (spent < 16)
            SDL_Delay(16 - spent);
    }
    DeleteScene(roots);
    return 0;
}

}
