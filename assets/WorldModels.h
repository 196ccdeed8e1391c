#pragma once

#include "resources/ModelWriter.h"

namespace tarnwood {

// Texture names inside main.pak. The flame and the orb carry procedural
// descriptions instead of image entries.
inline constexpr const char* kSkyImage = "sky.png";
inline constexpr const char* kGroundImage = "ground.png";
inline constexpr const char* kBarkImage = "bark.png";
inline constexpr const char* kLeafImages[4] = {"leaves_green.png", "leaves_lime.png", "leaves_gold.png",
                                               "leaves_russet.png"};
inline constexpr const char* kFallingLeafImage = "leaf.png";
inline constexpr const char* kWoodImage = "wood.png";
inline constexpr const char* kWaxImage = "wax.png";
inline constexpr const char* kBrassImage = "brass.png";
inline constexpr const char* kRingGlowImage = "glow.png";
inline constexpr const char* kHaloImage = "halo.png";
inline constexpr const char* kFlameDescription = "f#Fire32x64";
inline constexpr const char* kOrbDescription = "n#Plasma128x128,240,220,120";

// The tree ("tree"): trunk and branches, leaf tufts in four autumn colours
// and fallen leaves around the trunk, in tree-group units with the ground
// at z = 0. The same every bake (a fixed seed).
ModelSource MakeTree();

// The table ("tabl") beside the trunk with a brass tray of three candles:
// opaque wood, brass and wax, then the blended glow and flames.
ModelSource MakeTable();

}
