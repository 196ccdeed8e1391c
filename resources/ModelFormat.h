#pragma once

#include "resources/MeshMaterial.h"

#include <cstdint>

namespace tarnwood {

// The model entry's layout (little-endian, no padding): uint8 marker, 4
// reserved bytes only when the marker is kModelReservedHeaderMarker, int32
// mesh count, then per mesh a record: int32 L, L bytes of texture name ending
// in NUL, kModelReservedBlockBytes reserved bytes, the material
// (MeshMaterial::byteSize bytes), int32 triangle count T, 1 reserved byte,
// then T triangles' positions, normals and texture coordinates (64-bit
// doubles), each array whole before the next.

inline constexpr std::uint8_t kModelReservedHeaderMarker = 255;
inline constexpr std::uint64_t kModelReservedBlockBytes = 80;

// A record's bytes besides its texture name and arrays: L, the reserved
// block, the material, T and the reserved byte.
inline constexpr std::uint64_t kModelRecordFixedBytes = 4 + kModelReservedBlockBytes + MeshMaterial::byteSize + 4 + 1;
// Where the material and T start in a record, after its texture name.
inline constexpr std::uint64_t kModelMaterialOffset = 4 + kModelReservedBlockBytes;
inline constexpr std::uint64_t kModelTriangleCountOffset = kModelMaterialOffset + MeshMaterial::byteSize;

// Bytes per triangle of each array: three vertices of x, y, z (positions,
// normals) or s, t (texture coordinates).
inline constexpr std::uint64_t kModelPositionBytesPerTriangle = 72;
inline constexpr std::uint64_t kModelNormalBytesPerTriangle = 72;
inline constexpr std::uint64_t kModelTexCoordBytesPerTriangle = 48;
inline constexpr std::uint64_t kModelBytesPerTriangle = kModelPositionBytesPerTriangle + kModelNormalBytesPerTriangle
    + kModelTexCoordBytesPerTriangle;

}
