#pragma once

namespace tarnwood {

// The program's entry: selects the run mode from the first command-line word
// (the host's switch) and runs it; the scene mode also reads the options
// among the words. Returns the process exit code.
int TarnwoodMain(int argc, const char* const* argv);

}
