#pragma once

namespace tarnwood {

// The system's version (that of the package's newest changelog entry), which
// --version prints.
inline constexpr const char* kTarnwoodVersion = TARNWOOD_VERSION;

}
