// The fuzzing seeds of the archive readers and the image decoder, run as
// their harnesses run them (fuzz/archive_load.cpp, archive_texture.cpp,
// model_entry.cpp): in every build, so that the Windows build, which no
// fuzzer reaches, meets them too.
#include "resources/PakArchive.h"
#include "resources/ResourceManager.h"
#include "scene/SceneNode.h"

#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace tarnwood {
namespace {

// One corpus file: its name within the folder and its raw bytes.
struct Seed {
    std::string name;
    std::string bytes;
};

std::vector<Seed> Seeds(const std::string& harness)
{
    const std::filesystem::path folder = std::filesystem::path(TARNWOOD_SOURCE_DIR) / "fuzz/corpus" / harness;
    std::vector<Seed> seeds;
    for (const std::string& name : test::FolderEntries(folder))
        seeds.push_back({name, test::ReadFileBytes((folder / name).string())});
    // An empty or missing corpus folder fails the test, so the loops below cannot pass over
    // nothing.
    EXPECT_FALSE(seeds.empty()) << folder.string();
    return seeds;
}

bool Inside(const std::uint8_t* start, std::uint64_t length, const PakEntryView& entry)
{
    // True when [start, start + length) lies within the entry's bytes. start >= entry.bytes is
    // checked first, so the pointer difference is never negative.
    return start >= entry.bytes && static_cast<std::uint64_t>(start - entry.bytes) + length <= entry.size;
}

TEST(FuzzSeeds, ArchiveFilesLoadLookUpAndSaveWithinTheirBytes)
{
    test::TempDir dir;
    for (const Seed& seed : Seeds("archive_load")) {
        // Every seed overwrites the same file, and a load that fails must give a reason.
        test::WriteFileBytes(dir.File("input.pak"), seed.bytes);
        const auto loaded = PakArchive::Load(dir.File("input.pak"));
        if (!loaded) {
            EXPECT_NE(loaded.Why().Text(), "") << seed.name;
            continue;
        }
        for (std::size_t i = 0; i < (*loaded)->EntryCount(); ++i) {
            const PakEntryView view = (*loaded)->GetEntry((*loaded)->EntryName(i));
            EXPECT_NE(view.bytes, nullptr) << seed.name;
            // No entry may claim more bytes than the whole file has.
            EXPECT_LE(view.size, seed.bytes.size()) << seed.name;
        }
        // Whatever loaded must save again; an empty text means success.
        EXPECT_EQ((*loaded)->Save(dir.File("saved.pak")).Text(), "") << seed.name;
    }
}

TEST(FuzzSeeds, ImageEntriesGiveOneTextureOrNoneAndRememberWhich)
{
    ASSERT_TRUE(test::EnsureGlContext());
    for (const Seed& seed : Seeds("archive_texture")) {
        PakArchive archive;
        ASSERT_EQ(archive.AddEntry("image", seed.bytes.data(), static_cast<std::int32_t>(seed.bytes.size())).Text(), "");
        // Two requests for one entry must share one texture name and count two uses, even when the
        // name is zero.
        const GLuint first = archive.GetTexture("image");
        const GLuint second = archive.GetTexture("image");
        EXPECT_EQ(first, second) << seed.name;
        EXPECT_EQ(archive.TextureUses("image"), 2) << seed.name;
        archive.ReleaseTexture(first);
        archive.ReleaseTexture(second);
        // Once both uses are given back, asking again must not run the decoder. The result must be
        // zero exactly when the first one was.
        const std::size_t runs = archive.DecoderRuns();
        const GLuint again = archive.GetTexture("image");
        EXPECT_EQ(archive.DecoderRuns(), runs) << seed.name << ": decoded again";
        EXPECT_EQ(again == 0, first == 0) << seed.name;
        archive.ReleaseTexture(again);
        // Releasing the last use deletes the GL texture.
        EXPECT_FALSE(again != 0 && glIsTexture(again)) << seed.name;
    }
}

TEST(FuzzSeeds, ModelEntriesGiveMeshesInsideTheirBytesAndGiveEveryReferenceBack)
{
    ASSERT_TRUE(test::EnsureGlContext());
    // A 1 x 1 RGBA PNG, so that records naming "t.png" get a real texture.
    const std::string onePixelPng(
        "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89"
        "\x00\x00\x00\x0dIDAT\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d"
        "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
        70);
    test::TempDir dir;
    ResourceManager& manager = ResourceManager::Instance();
    // Points the shared manager at the temporary folder where model.pak is saved.
    manager.SetBasePath(dir.Path().string() + "/");
    for (const Seed& seed : Seeds("model_entry")) {
        // Procedural textures are sized by their description, which has seeds of its own.
        if (seed.bytes.find('#') != std::string::npos)
            continue;
        PakArchive archive;
        ASSERT_EQ(archive.AddEntry("model", seed.bytes.data(), static_cast<std::int32_t>(seed.bytes.size())).Text(), "");
        // Each archive holds the seed as its model entry, next to the one-pixel image its records
        // may name.
        ASSERT_EQ(archive.AddEntry("t.png", onePixelPng.data(), static_cast<std::int32_t>(onePixelPng.size())).Text(), "");
        ASSERT_EQ(archive.Save(dir.File("model.pak")).Text(), "");
        {
            SceneNode node;
            node.LoadModel("model.pak", "model");
            const PakArchive* loaded = manager.FindArchive("model.pak");
            ASSERT_NE(loaded, nullptr) << seed.name;
            const PakEntryView entry = loaded->GetEntry("model");
            for (const auto& mesh : node.meshes) {
                // Widened to 64 bits, so the span products below are computed in 64-bit
                // arithmetic.
                const auto triangles = static_cast<std::uint64_t>(mesh->TriangleCount());
                // Every pointer a mesh hands out must lie inside the model entry's bytes, together
                // with the span the test gives it.
                EXPECT_TRUE(Inside(mesh->MaterialBytes(), 60, entry)) << seed.name;
                EXPECT_TRUE(Inside(mesh->Positions(), 72 * triangles, entry)) << seed.name;
                EXPECT_TRUE(Inside(mesh->Normals(), 72 * triangles, entry)) << seed.name;
                EXPECT_TRUE(Inside(mesh->TexCoords(), 48 * triangles, entry)) << seed.name;
            }
        }
        EXPECT_EQ(manager.ReferenceCount("model.pak"), 0) << seed.name;
    }
    // The singleton outlives the test, so its base path is moved off the temporary folder
    // afterwards.
    manager.SetBasePath("0");
}

}
}
