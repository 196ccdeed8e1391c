#pragma once

#include "platform/Result.h"
#include "resources/MeshMaterial.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwood {

// One mesh to be written into a model entry, as the content baker builds it.
// Vertices are not shared: each triangle has its own three vertices, and
// vertex k is element k of each array.
struct ModelMeshSource {
    // An image entry of the same archive, or a procedural texture description
    // (second character '#', for example "p#Plasma64x64,255,128,0").
    std::string texture;
    MeshMaterial material;
    std::vector<double> positions;  // x, y, z per vertex: 9 per triangle
    std::vector<double> normals;  // x, y, z per vertex: 9 per triangle
    std::vector<double> texCoords;  // s, t per vertex: 6 per triangle; t = 0 is the image's top row
};

// A whole model: its meshes in drawing order (none for a model that draws
// nothing).
using ModelSource = std::vector<ModelMeshSource>;

// Builds the bytes of a model entry, ready for PakArchive::AddEntry.
//
// The entry's layout is in ModelFormat.h.
class ModelWriter {
public:
    // The bytes of the entry holding `meshes` in order. Fails, naming the
    // mesh and the problem, when a texture name is empty or holds a NUL byte,
    // when the arrays of a mesh do not describe the same whole number of
    // triangles, or when the entry would not fit an archive entry. `marker`
    // is the entry's first byte (255 adds the 4 reserved header bytes).
    static Result<std::vector<std::uint8_t>> Build(const ModelSource& meshes, std::uint8_t marker = 0);
};

}
