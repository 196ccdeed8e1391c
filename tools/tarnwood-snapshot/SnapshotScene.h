#pragma once

#include "app/runtime/Display.h"
#include "app/settings/Settings.h"
#include "content/TreeScene.h"
#include "platform/Problem.h"
#include "tools/tarnwood-snapshot/SnapshotOptions.h"

namespace tarnwood {

// Builds the scene into `roots` with the options' settings, seed and pose,
// on the Display's edges. The start angle and every later draw come from
// rand(), seeded anew here, so that the same options give the same picture.
// Fails when the pose cannot be held.
Problem BuildSnapshotScene(const SnapshotOptions& options, const Settings& settings, const Display& display,
                           SceneRoots& roots);

// Prints "tarnwood-snapshot: " and the problem's text on stderr.
void ReportSnapshotProblem(const Problem& problem);

}
