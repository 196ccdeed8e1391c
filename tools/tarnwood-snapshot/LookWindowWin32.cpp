#include "tools/tarnwood-snapshot/LookWindow.h"

#include <cstdio>

namespace tarnwood {

// The window's keys (R, S) need more of the window's messages than the
// player's input seam passes on; look development happens on Linux.
int RunLookWindow(const SnapshotOptions&, const Settings&)
{
    std::fprintf(stderr, "tarnwood-snapshot: --window is only in the Linux build\n");
    return 2;
}

}
