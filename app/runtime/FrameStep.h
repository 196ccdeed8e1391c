#pragma once

#include "content/TreeScene.h"

#include <cstdint>

namespace tarnwood {

// One frame at `tick` ms: sets frameTick, regenerates the procedural
// textures, clears, places the camera 100 units back along +z, renders the
// world and then the overlay root, and draws the deferred transparent meshes.
// The caller swaps the buffers.
void RenderFrame(SceneRoots& roots, std::uint32_t tick);

// One frame that changes the scene exactly as RenderFrame at `tick` ms
// would, without drawing it: sets frameTick, places the camera and updates
// the world and then the overlay root (SceneNode::Update: tracks,
// behaviours, kill protocol). The procedural textures are not regenerated:
// their pixels are only ever seen in a drawn frame, which regenerates them.
// Needs the Display's GL context.
void UpdateFrame(SceneRoots& roots, std::uint32_t tick);

// The scene's ending: kills both roots. The frames after it let the kill
// protocol empty the trees, until SceneEnded.
void EndScene(SceneRoots& roots);

// Whether the kill protocol has emptied both roots after EndScene, so that
// they can be deleted (DeleteScene).
bool SceneEnded(const SceneRoots& roots);

}
