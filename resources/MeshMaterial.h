#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnwood {

// The material of a mesh record as values. In a model entry it is a 60-byte
// block (little-endian, unaligned):
//   0 alphaTested (byte, nonzero = on), 1 transparent (byte),
//   2..3 reserved, or drawing hints (below),
//   4 ambient, 20 diffuse, 36 specular (4 floats each: red, green, blue,
//   alpha), 52 shininess (float, the specular exponent), 56..59 reserved.
// The defaults are OpenGL's initial material.
//
// Bytes 2 and 3 are reserved: other writers may leave anything there, and
// such a mesh draws exactly as if they were 0. Only this program's own
// writer puts drawing hints there, marked by a pair of values that nothing
// is likely to leave by accident (not 0, 1, 0xFF or a fill pattern): byte 3
// is hintMarker and byte 2 is hintPattern with the hints in its two low
// bits. Any other pair carries no hint.
//   backFacesCulled (bit 0): the mesh is a closed surface wound
//     counter-clockwise seen from outside, so its back faces are always
//     hidden by its front; culling them saves the rasteriser the work.
//   singleSampled (bit 1): the mesh is a backdrop: none of its triangle
//     edges is in view and everything drawn after it lies in front of it.
//     Multisampling would smooth nothing there and costs a software
//     rasteriser about twice the work per pixel. Only a backdrop may say
//     so: drawn single-sampled into a multisampled frame, a mesh keeps its
//     depth in one sample of each pixel on llvmpipe, so what is drawn later
//     behind it would show through the other samples.
// The hints are not quite free of pixels: in a multisampled frame they move
// a few pixels at edges by a few levels of 255.
struct MeshMaterial {
    static constexpr std::size_t byteSize = 60;
    // Byte 3 of a block that carries drawing hints.
    static constexpr std::uint8_t hintMarker = 0x6B;
    // Byte 2 of such a block without its two hint bits.
    static constexpr std::uint8_t hintPattern = 0x94;
    static constexpr std::uint8_t backFacesCulledBit = 0x01;
    static constexpr std::uint8_t singleSampledBit = 0x02;

    bool alphaTested = false;
    bool transparent = false;
    bool backFacesCulled = false;
    bool singleSampled = false;
    std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<float, 4> diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;

    // Decodes the block at `bytes`, which must hold byteSize bytes.
    static MeshMaterial Read(const std::uint8_t* bytes);
    // Appends the byteSize-byte block, bytes 56..59 zero, and bytes 2..3
    // zero too unless a hint is set.
    void AppendTo(std::vector<std::uint8_t>& out) const;
};

}
