/*
 * Checks every mesh and sums the entry's size in a first pass, then writes the bytes in a second,
 * so a failing mesh produces no output at all.
 */
#include "resources/ModelWriter.h"

#include "resources/LittleEndian.h"
#include "resources/ModelFormat.h"

#include <limits>

namespace tarnwood {

namespace {

// Model entries are added to archives with a signed 32-bit length.
constexpr std::uint64_t kMaxEntryBytes = std::numeric_limits<std::int32_t>::max();

Problem CheckMesh(const ModelMeshSource& mesh)
{
    if (mesh.texture.empty())
        return Problem("the texture name is empty");
    if (mesh.texture.find('\0') != std::string::npos)
        return Problem("the texture name holds a NUL byte");
    // These three checks make all arrays describe the same triangles: 9 positions need 9 normals
    // and 9 / 3 * 2 = 6 texture coordinates.
    if (mesh.positions.size() % 9 != 0)
        return Problem("the positions are not a whole number of triangles (9 doubles each)");
    if (mesh.normals.size() != mesh.positions.size())
        return Problem("there are not as many normals as positions");
    if (mesh.texCoords.size() != mesh.positions.size() / 3 * 2)
        return Problem("there is not one texture coordinate pair per vertex");
    return {};
}

}

Result<std::vector<std::uint8_t>> ModelWriter::Build(const ModelSource& meshes, std::uint8_t marker)
{
    std::uint64_t total = 1 + (marker == kModelReservedHeaderMarker ? 4 : 0) + 4;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (const Problem meshProblem = CheckMesh(meshes[i]))
            return Problem("mesh " + std::to_string(i), meshProblem);
        // The name field holds the text and its NUL. Example: texture "a.png" with one triangle
        // adds 149 + 6 + 8 * 24 = 347 bytes, so with marker 0 the entry is 1 + 4 + 347 = 352
        // bytes.
        total += kModelRecordFixedBytes + meshes[i].texture.size() + 1
            + 8 * (meshes[i].positions.size() + meshes[i].normals.size() + meshes[i].texCoords.size());
        // Checked after each mesh, so the sum stops at the first mesh that passes the limit, and
        // the 32-bit casts below cannot cut a value.
        if (total > kMaxEntryBytes)
            return Problem("the model entry would be larger than an archive entry can hold");
    }

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(total));
    out.push_back(marker);
    if (marker == kModelReservedHeaderMarker)
        AppendU32LE(out, 0);
    AppendU32LE(out, static_cast<std::uint32_t>(meshes.size()));
    for (const ModelMeshSource& mesh : meshes) {
        AppendU32LE(out, static_cast<std::uint32_t>(mesh.texture.size() + 1));
        out.insert(out.end(), mesh.texture.begin(), mesh.texture.end());
        out.push_back(0);
        out.insert(out.end(), kModelReservedBlockBytes, 0);
        mesh.material.AppendTo(out);
        // T is derived from the positions, which the check made a multiple of 9.
        AppendU32LE(out, static_cast<std::uint32_t>(mesh.positions.size() / 9));
        out.push_back(0);
        for (double value : mesh.positions)
            AppendF64LE(out, value);
        for (double value : mesh.normals)
            AppendF64LE(out, value);
        for (double value : mesh.texCoords)
            AppendF64LE(out, value);
    }
    return out;
}

}
