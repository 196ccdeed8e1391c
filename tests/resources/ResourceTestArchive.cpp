/*
 * Helpers for the resource tests. They provide a temporary folder that the resource manager uses
 * as its base path while the folder lives, fixture images and meshes, and wrappers that turn
 * archive and model errors into test failures instead of results the caller must check.
 */
#include "ResourceTestArchive.h"

#include "TestImages.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

namespace tarnwood::test {

ResourceTestFolder::ResourceTestFolder()
{
    // The trailing slash matters because the base path is put in front of names exactly as given.
    ResourceManager::Instance().SetBasePath(dir.Path().string() + "/");
}

ResourceTestFolder::~ResourceTestFolder()
{
    // "0" is the base path that means none, which is the manager's initial state.
    ResourceManager::Instance().SetBasePath("0");
}

void ResourceTestFolder::Write(const std::string& name, const PakArchive& archive)
{
    EXPECT_EQ(archive.Save(dir.File(name)).Text(), "");
}

std::string SmallPng()
{
    // A 2 x 2 RGBA image with four bytes per pixel: red, green, blue and white.
    return EncodePng(2, 2, 6, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}

ModelMeshSource MakeMesh(const std::string& texture, int triangles, MeshMaterial material)
{
    ModelMeshSource mesh;
    mesh.texture = texture;
    mesh.material = material;
    for (int v = 0; v < triangles * 3; ++v) {
        for (int c = 0; c < 3; ++c) {
            // Each vertex gets distinct values, a position of v*10+c+0.25 and a negative normal,
            // so a swapped or lost value shows up in a comparison.
            mesh.positions.push_back(v * 10.0 + c + 0.25);
            mesh.normals.push_back(-(v * 10.0 + c) - 0.5);
        }
        // Each vertex has two texture coordinates, against three positions and three normals.
        mesh.texCoords.push_back(v / 100.0);
        mesh.texCoords.push_back(1.0 - v / 100.0);
    }
    return mesh;
}

std::vector<std::uint8_t> BuildModel(const std::vector<ModelMeshSource>& meshes, std::uint8_t marker)
{
    const Result<std::vector<std::uint8_t>> bytes = ModelWriter::Build(meshes, marker);
    EXPECT_TRUE(bytes) << bytes.Why().Text();
    // On failure the test is already marked failed, and an empty vector is returned so that
    // callers can go on.
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

void AddBytes(PakArchive& archive, const std::string& name, const std::string& bytes)
{
    // The size is cast to the 32-bit count that AddEntry takes, and an empty error text means
    // success.
    EXPECT_EQ(archive.AddEntry(name, bytes.data(), static_cast<std::int32_t>(bytes.size())).Text(), "");
}

void AddBytes(PakArchive& archive, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    EXPECT_EQ(archive.AddEntry(name, bytes.data(), static_cast<std::int32_t>(bytes.size())).Text(), "");
}

}
