// Checks the archives that the build installs: every entry the scene asks
// for is there, every model entry is well formed and wholly inside its entry
// (by an independent walk and by the real loader), and every image decodes
// to the RGBA form the texture upload needs.

#include "resources/ModelLoading.h"
#include "resources/PakArchive.h"
#include "resources/ResourceManager.h"
#include "support/GlTestContext.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tarnwood {
namespace {

// The build supplies the install folder; the trailing slash lets file names be appended directly.
const std::string installDir = TARNWOOD_INSTALL_DIR "/";

// Names one archive and its model entries. Every other entry in that archive is treated as an
// image by the decoding test.
struct ArchiveEntries {
    std::string archive;
    std::vector<std::string> models;
};

// The range includes both ends: Numbered("m", 1, 12) gives "m1" to "m12".
std::vector<std::string> Numbered(const std::string& prefix, int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

// Takes the first list by value so it can append to it and return it.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every model entry that the scene, the clock, the calendar, the leaves and
// the frame-rate display load.
std::vector<ArchiveEntries> SceneEntries()
{
    return {
        {"main.pak", {"nebo", "tree", "tabl", "list", "nn"}},
        {"debug.pak", {"ort"}},
        {"utils.pak", Join({"fps"}, Numbered("", 0, 9))},
        {"clock.pak",
         Join({"ciferblat", "sec", "min", "chas", "podlozka", "podlozka_am", "dot", "am", "pm"}, Numbered("", 0, 9))},
        {"calendar.pak",
         Join(Join({"fon", "fon_rus", "day", "day_rus", "null", "sel"}, Numbered("m", 1, 12)), Numbered("", 1, 31))},
    };
}

// Little-endian whatever the host is. Assembling in uint32 keeps the top byte from shifting into a
// signed value; bytes ff ff ff ff give -1.
std::int32_t ReadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
                                     | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// memcpy reads from any alignment, in host byte order.
double ReadDouble(const std::uint8_t* p)
{
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

float ReadFloat(const std::uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

// v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero and negative values are
// rejected.
bool IsPowerOfTwo(long v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

struct WalkedMesh {
    std::string texture;
    bool alphaTested = false;
    bool transparent = false;
    float diffuseAlpha = 0.0f;
    std::int32_t triangles = 0;
    // Bounds start inverted so the first vertex sets them; a mesh with no triangles keeps them
    // inverted.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300, minZ = 1e300, maxZ = -1e300;
};

// Walks a model entry by its layout, failing the test at the first field
// that does not fit the bytes; returns the meshes found.
std::vector<WalkedMesh> WalkModel(const PakEntryView& entry, const std::string& where)
{
    std::vector<WalkedMesh> meshes;
    const std::uint8_t* p = entry.bytes;
    const std::uint8_t* const end = entry.bytes + entry.size;
    // Five bytes is the smallest entry: a marker byte and a four-byte mesh count.
    EXPECT_GE(entry.size, 5u) << where;
    if (entry.size < 5) {
        return meshes;
    }
    const std::uint8_t marker = *p++;
    // Marker 255 is followed by four bytes that the walk skips.
    if (marker == 255) {
        p += 4;
    }
    if (end - p < 4) {
        ADD_FAILURE() << where << ": no room for the mesh count";
        return meshes;
    }
    const std::int32_t count = ReadI32(p);
    p += 4;
    EXPECT_GE(count, 0) << where;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string at = where + " mesh " + std::to_string(i);
        if (end - p < 4) {
            ADD_FAILURE() << at << ": no room for the name length";
            return meshes;
        }
        const std::int32_t nameLength = ReadI32(p);
        p += 4;
        // At least two bytes are needed, one character and a NUL, and the name must fit in what is
        // left.
        if (nameLength < 2 || end - p < nameLength) {
            ADD_FAILURE() << at << ": name length " << nameLength << " does not fit";
            return meshes;
        }
        // The NUL must lie inside the declared length. The texture name ends at the first NUL, and
        // the rest of the length is skipped.
        const void* nul = std::memchr(p, 0, static_cast<std::size_t>(nameLength));
        if (nul == nullptr) {
            ADD_FAILURE() << at << ": texture name without NUL";
            return meshes;
        }
        WalkedMesh mesh;
        mesh.texture.assign(reinterpret_cast<const char*>(p), static_cast<const std::uint8_t*>(nul) - p);
        EXPECT_FALSE(mesh.texture.empty()) << at;
        p += nameLength;
        // Needs 80 skipped bytes, a 60-byte material block, a four-byte triangle count and one
        // more byte.
        if (end - p < 80 + 60 + 4 + 1) {
            ADD_FAILURE() << at << ": header runs past the entry";
            return meshes;
        }
        p += 80;
        // The two bytes after the 80 skipped ones are the alpha-test and transparency flags.
        mesh.alphaTested = p[0] != 0;
        mesh.transparent = p[1] != 0;
        mesh.diffuseAlpha = ReadFloat(p + 20 + 12);
        // Checks the 13 floats from offset 4 to 56 of the material block; diffuse alpha at offset
        // 32 is one of them.
        for (int k = 0; k < 13; ++k) {
            EXPECT_TRUE(std::isfinite(ReadFloat(p + 4 + 4 * k))) << at << ": material value " << k;
        }
        p += 60;
        mesh.triangles = ReadI32(p);
        // Steps over the triangle count and the extra byte after it.
        p += 5;
        // Each triangle is 3 vertices of 64 bytes, 192 bytes in all. Dividing the remaining size
        // avoids an overflowing multiply; 400 bytes left allow at most 2 triangles.
        if (mesh.triangles < 0 || (end - p) / 192 < mesh.triangles) {
            ADD_FAILURE() << at << ": " << mesh.triangles << " triangles do not fit";
            return meshes;
        }
        const std::size_t vertices = static_cast<std::size_t>(mesh.triangles) * 3;
        const std::uint8_t* positions = p;
        // The arrays are stored one after another: all positions, then all normals, then all
        // texture coordinates.
        const std::uint8_t* normals = p + 24 * vertices;
        const std::uint8_t* texcoords = p + 48 * vertices;
        bool finite = true;
        bool unitNormals = true;
        for (std::size_t v = 0; v < vertices; ++v) {
            const double x = ReadDouble(positions + 24 * v);
            const double y = ReadDouble(positions + 24 * v + 8);
            const double z = ReadDouble(positions + 24 * v + 16);
            const double nx = ReadDouble(normals + 24 * v);
            const double ny = ReadDouble(normals + 24 * v + 8);
            const double nz = ReadDouble(normals + 24 * v + 16);
            const double s = ReadDouble(texcoords + 16 * v);
            const double t = ReadDouble(texcoords + 16 * v + 8);
            finite = finite && std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(nx)
                && std::isfinite(ny) && std::isfinite(nz) && std::isfinite(s) && std::isfinite(t);
            // Allows an error of 1e-6 on the squared length.
            unitNormals = unitNormals && std::fabs(nx * nx + ny * ny + nz * nz - 1.0) < 1e-6;
            mesh.minX = std::min(mesh.minX, x);
            mesh.maxX = std::max(mesh.maxX, x);
            mesh.minY = std::min(mesh.minY, y);
            mesh.maxY = std::max(mesh.maxY, y);
            mesh.minZ = std::min(mesh.minZ, z);
            mesh.maxZ = std::max(mesh.maxZ, z);
        }
        EXPECT_TRUE(finite) << at << ": a vertex value is not finite";
        EXPECT_TRUE(unitNormals) << at << ": a normal is not of unit length";
        // 24 + 24 + 16 bytes per vertex.
        p += 64 * vertices;
        meshes.push_back(mesh);
    }
    // The entry must end exactly after the last mesh, with no bytes left over.
    EXPECT_EQ(p, end) << where << ": " << (end - p) << " bytes after the last mesh record";
    return meshes;
}

// "x#Generator<w><sep><h>..." with a generator the texture registry knows
// and power-of-two sides.
void ExpectValidDescription(const std::string& text, const std::string& where)
{
    // The search starts at index 2, after the leading character and '#'. For "x#Fire16x8", the
    // generator is "Fire", the width 16 and the height 8.
    const std::size_t digit = text.find_first_of("0123456789", 2);
    ASSERT_NE(digit, std::string::npos) << where << ": " << text;
    const std::string generator = text.substr(2, digit - 2);
    EXPECT_TRUE(generator == "Plasma" || generator == "Fire") << where << ": " << text;
    char* rest = nullptr;
    const long width = std::strtol(text.c_str() + digit, &rest, 10);
    // A separator must follow the width; the height is parsed one character past it.
    ASSERT_NE(*rest, '\0') << where << ": " << text;
    const long height = std::strtol(rest + 1, nullptr, 10);
    EXPECT_TRUE(IsPowerOfTwo(width) && IsPowerOfTwo(height)) << where << ": " << text;
    // The fire step needs at least 3 columns and 2 rows.
    EXPECT_GE(width, 4) << where;
    EXPECT_GE(height, 4) << where;
}

class InstalledArchives : public ::testing::Test {
protected:
    // Sets the base path once, before any test, so loads through ResourceManager find the
    // installed archives.
    static void SetUpTestSuite() { ResourceManager::Instance().SetBasePath(installDir); }
};

TEST_F(InstalledArchives, EveryModelIsWholeAndItsTexturesExist)
{
    for (const ArchiveEntries& archive : SceneEntries()) {
        Result<std::unique_ptr<PakArchive>> pakLoaded = PakArchive::Load(installDir + archive.archive);
        ASSERT_TRUE(pakLoaded) << pakLoaded.Why().Text();
        const std::unique_ptr<PakArchive> pak = std::move(*pakLoaded);
        for (const std::string& name : archive.models) {
            const std::string where = archive.archive + " / " + name;
            const PakEntryView entry = pak->GetEntry(name);
            ASSERT_NE(entry.bytes, nullptr) << where << " is missing";
            for (const WalkedMesh& mesh : WalkModel(entry, where)) {
                // A '#' at index 1 marks a procedural texture description. Any other name must be
                // an entry in the same archive.
                if (mesh.texture.size() > 1 && mesh.texture[1] == '#') {
                    ExpectValidDescription(mesh.texture, where);
                } else {
                    EXPECT_NE(pak->GetEntry(mesh.texture).bytes, nullptr)
                        << where << " names the missing image \"" << mesh.texture << "\"";
                }
                // Lit meshes take their alpha from the diffuse alpha, and the
                // alpha test passes only above 0.9.
                if (mesh.alphaTested) {
                    EXPECT_GT(mesh.diffuseAlpha, 0.9f) << where;
                }
            }
        }
    }
}

TEST_F(InstalledArchives, ModelsHaveTheShapesTheScenePlacesThemFor)
{
    Result<std::unique_ptr<PakArchive>> debugLoaded = PakArchive::Load(installDir + "debug.pak");
    ASSERT_TRUE(debugLoaded) << debugLoaded.Why().Text();
    const std::unique_ptr<PakArchive> debug = std::move(*debugLoaded);
    // The light sits in front of the camera: its model must draw nothing.
    EXPECT_TRUE(WalkModel(debug->GetEntry("ort"), "debug.pak / ort").empty());

    Result<std::unique_ptr<PakArchive>> mainLoaded = PakArchive::Load(installDir + "main.pak");
    ASSERT_TRUE(mainLoaded) << mainLoaded.Why().Text();
    const std::unique_ptr<PakArchive> main = std::move(*mainLoaded);
    // The spawner scales the leaf by 0.1; it should end up 1 to 2 units long.
    const std::vector<WalkedMesh> leaf = WalkModel(main->GetEntry("list"), "main.pak / list");
    ASSERT_EQ(leaf.size(), 1u);
    // The largest side of the leaf's bounding box, measured before the spawner's 0.1 scale.
    const double leafLength = std::max(
        {leaf[0].maxX - leaf[0].minX, leaf[0].maxY - leaf[0].minY, leaf[0].maxZ - leaf[0].minZ});
    EXPECT_GE(leafLength, 10.0);
    EXPECT_LE(leafLength, 20.0);
    EXPECT_TRUE(leaf[0].alphaTested);

    // The table carries a flame: a transparent mesh with a fire texture.
    bool flame = false;
    for (const WalkedMesh& mesh : WalkModel(main->GetEntry("tabl"), "main.pak / tabl")) {
        // find returning 1 means "#Fire" comes right after the first character.
        flame = flame || (mesh.transparent && mesh.texture.find("#Fire") == 1);
    }
    EXPECT_TRUE(flame);
    // The delayed model carries a plasma texture.
    bool plasma = false;
    for (const WalkedMesh& mesh : WalkModel(main->GetEntry("nn"), "main.pak / nn")) {
        plasma = plasma || mesh.texture.find("#Plasma") == 1;
    }
    EXPECT_TRUE(plasma);
}

TEST_F(InstalledArchives, RealLoaderReadsEveryMeshAndGetsEveryImageTexture)
{
    ASSERT_TRUE(test::EnsureGlContext());
    for (const ArchiveEntries& archive : SceneEntries()) {
        Result<std::unique_ptr<PakArchive>> pakLoaded = PakArchive::Load(installDir + archive.archive);
        ASSERT_TRUE(pakLoaded) << pakLoaded.Why().Text();
        const std::unique_ptr<PakArchive> pak = std::move(*pakLoaded);
        for (const std::string& name : archive.models) {
            const std::string where = archive.archive + " / " + name;
            const PakEntryView entry = pak->GetEntry(name);
            ASSERT_NE(entry.bytes, nullptr) << where;
            // The loader must return as many meshes as the walk counts in the entry's bytes.
            const std::size_t declared = WalkModel(entry, where).size();
            std::vector<std::unique_ptr<Mesh>> meshes;
            const int loaded = LoadModelMeshes(archive.archive, name, meshes);
            EXPECT_EQ(static_cast<std::size_t>(loaded), declared) << where;
            for (const std::unique_ptr<Mesh>& mesh : meshes) {
                // Procedural meshes have no image texture, so only image-textured meshes must have
                // a non-zero texture.
                if (!mesh->IsProcedural()) {
                    EXPECT_NE(mesh->Texture(), 0u) << where << ": image " << mesh->ReleaseKey();
                }
            }
            meshes.clear();
            ReleaseModelArchive(archive.archive);
        }
    }
}

TEST_F(InstalledArchives, EveryImageDecodesToRgbaWithPowerOfTwoSides)
{
    for (const ArchiveEntries& archive : SceneEntries()) {
        Result<std::unique_ptr<PakArchive>> pakLoaded = PakArchive::Load(installDir + archive.archive);
        ASSERT_TRUE(pakLoaded) << pakLoaded.Why().Text();
        const std::unique_ptr<PakArchive> pak = std::move(*pakLoaded);
        // Every entry not listed as a model is expected to be an image.
        const std::set<std::string> models(archive.models.begin(), archive.models.end());
        for (std::size_t i = 0; i < pak->EntryCount(); ++i) {
            const std::string& name = pak->EntryName(i);
            if (models.count(name) != 0) {
                continue;
            }
            const std::string where = archive.archive + " / " + name;
            const PakEntryView entry = pak->EntryAt(i);
            // The final 1 makes IMG_Load_RW close the memory stream itself.
            SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(entry.bytes, static_cast<int>(entry.size)), 1);
            ASSERT_NE(surface, nullptr) << where << ": " << IMG_GetError();
            EXPECT_EQ(surface->format->BytesPerPixel, 4) << where;
            // Red in the low byte and alpha in the high byte of each 32-bit pixel. A pitch of
            // exactly w * 4 means rows have no padding.
            EXPECT_EQ(surface->format->Rmask, 0x000000FFu) << where;
            EXPECT_EQ(surface->format->Amask, 0xFF000000u) << where;
            EXPECT_EQ(surface->pitch, surface->w * 4) << where;
            EXPECT_TRUE(IsPowerOfTwo(surface->w) && IsPowerOfTwo(surface->h))
                << where << " is " << surface->w << " x " << surface->h;
            SDL_FreeSurface(surface);
        }
    }
}

TEST_F(InstalledArchives, PreviewIsA152By112TwentyFourBitPicture)
{
    // The .ppk file is read as a BMP.
    SDL_Surface* preview = SDL_LoadBMP((installDir + "preview.ppk").c_str());
    ASSERT_NE(preview, nullptr) << SDL_GetError();
    EXPECT_EQ(preview->w, 152);
    EXPECT_EQ(preview->h, 112);
    EXPECT_EQ(preview->format->BitsPerPixel, 24);
    // Not a blank picture: the scene has both dark and light parts.
    int darkest = 255 * 3;
    int lightest = 0;
    SDL_LockSurface(preview);
    for (int y = 0; y < preview->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(preview->pixels) + y * preview->pitch;
        for (int x = 0; x < preview->w; ++x) {
            const int sum = row[x * 3] + row[x * 3 + 1] + row[x * 3 + 2];
            darkest = std::min(darkest, sum);
            lightest = std::max(lightest, sum);
        }
    }
    SDL_UnlockSurface(preview);
    SDL_FreeSurface(preview);
    // A spread of more than 200 between the darkest and lightest pixel sums means the picture is
    // not blank.
    EXPECT_GT(lightest - darkest, 200);
}

}
}
