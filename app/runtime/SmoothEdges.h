#pragma once

#include <optional>
#include <string>

namespace tarnwood {

// How edges are smoothed, by multisampling. The program's own full-screen
// surface asks for four samples unless Never. A host's window, whose visual
// has none, is smoothed through a framebuffer of the program's own: with
// Always, and with Automatic only where the GL renderer is hardware, since
// on a software rasteriser the four samples cost about as much again as the
// whole frame, and a screensaver there should cost no more than the hosts'
// own GL programs.
enum class SmoothEdges { Automatic, Always, Never };

// "automatic", "always" or "never"; nullopt for any other text.
std::optional<SmoothEdges> ParseSmoothEdges(const std::string& text);

// Whether `renderer`, the GL_RENDERER text, names a software rasteriser
// (Mesa's llvmpipe, softpipe and swrast, and the like), compared without
// regard to case.
bool IsSoftwareRenderer(const std::string& renderer);

}
