#include "app/runtime/SmoothEdges.h"

#include <algorithm>
#include <cctype>

namespace tarnwood {

std::optional<SmoothEdges> ParseSmoothEdges(const std::string& text)
{
    if (text == "automatic")
        return SmoothEdges::Automatic;
    if (text == "always")
        return SmoothEdges::Always;
    if (text == "never")
        return SmoothEdges::Never;
    return std::nullopt;
}

bool IsSoftwareRenderer(const std::string& renderer)
{
    std::string lower = renderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa names its rasterisers in the text (zink over lavapipe names
    // llvmpipe too); the others are what other systems' software GL calls
    // itself.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "gdi generic",
                             "apple software renderer", "basic render driver"}) {
        if (lower.find(name) != std::string::npos)
            return true;
    }
    return false;
}

}
