#pragma once

#include <string>

namespace tarnwood {

// The folder of the running program's file, as an absolute path without a
// trailing separator; empty when the system does not say.
std::string ExecutableFolder();

// The running program's name for its messages: its file name, without the
// folder (and on Windows without ".exe").
std::string ExecutableShortName();

}
