#pragma once

#include "app/player/Display.h"
#include "app/settings/Settings.h"
#include "content/TreeScene.h"

#include <SDL/SDL.h>
#include <cstdint>

namespace tarnwood {

// Whether an event ends the scene: an Escape key press always; mouse motion
// only when `exitOnMouseMove` is set and more than 3000 ms have passed since
// SDL initialisation (`ticks`). Every other event, SDL_QUIT included, is ignored.
bool IsEndingEvent(const SDL_Event& event, const Settings& settings, std::uint32_t ticks);

// Drains events and renders frames until an ending event has been seen and
// both roots are dead. An ending event kills both roots; the frames after it
// let the kill protocol empty the trees. Needs the Display's GL context.
// A stop signal (SIGTERM, SIGINT, SIGHUP, see RunModeSignals.h) ends the
// scene like Escape. In a host's window no key or mouse event ends it; the
// scene follows the window's size, draws nothing and sleeps while the window
// cannot be seen, and returns at once, with the roots still alive, when the
// window is destroyed. A positive `delayMicroseconds` is a pause after each
// frame's swap; it ends early on a stop signal or the host window's events.
void RunMainLoop(SceneRoots& roots, const Settings& settings, Display& display, long delayMicroseconds = 0);

// The scene's ending: kills both roots. The frames after it let the kill
// protocol empty the trees, until SceneEnded.
void EndScene(SceneRoots& roots);

// Whether the kill protocol has emptied both roots after EndScene, so that
// they can be deleted.
bool SceneEnded(const SceneRoots& roots);

// One frame at `tick` ms: sets frameTick, regenerates the procedural
// textures, clears, places the camera 100 units back along +z, renders the
// world and then the overlay root, and draws the deferred transparent meshes.
// The caller swaps the buffers.
void RenderFrame(SceneRoots& roots, std::uint32_t tick);

}
