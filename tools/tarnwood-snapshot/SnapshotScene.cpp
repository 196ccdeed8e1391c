/*
 * Seeds rand() with the options' seed, builds the tree scene with the settings' overlays on the
 * Display's edges, and holds the pose; it also prints problems on stderr.
 */
#include "tools/tarnwood-snapshot/SnapshotScene.h"

#include <cstdio>
#include <cstdlib>

namespace tarnwood {

Problem BuildSnapshotScene(const SnapshotOptions& options, const Settings& settings, const Display& display,
                           SceneRoots& roots)
{
    std::srand(options.seed);
    roots = BuildTreeScene(settings.Overlays(), display.Edges());
    return HoldPose(*roots.worldRoot, options.pose);
}

void ReportSnapshotProblem(const Problem& problem)
{
    std::fprintf(stderr, "tarnwood-snapshot: %s\n", problem.Text().c_str());
}

}
