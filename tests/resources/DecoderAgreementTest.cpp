// The two builds decode with different PNG libraries (SDL_image on Linux,
// stb_image on Windows). Both are held to one committed table of what each
// image decodes to, so they agree byte for byte: every image entry of the
// baked archives, fixtures of every PNG form, damaged fixtures and the
// decoder's fuzzing seeds. The Linux build, where the archives are baked,
// also fails when the baker changes an image, until the table is made again:
//   TARNWOOD_WRITE_DECODED_IMAGES=1 ctest --test-dir build -R DecodedImages
#include "resources/ImageDecoder.h"
#include "resources/PakArchive.h"

#include "DecoderFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarnwood {
namespace {

// A fixed side limit, so that the table does not depend on the GL at hand;
// every baked image is smaller.
constexpr std::uint32_t kMaxSide = 8192;

const std::string kTablePath = std::string(TARNWOOD_SOURCE_DIR) + "/tests/resources/DecodedImages.txt";

std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001B3u;
    }
    return hash;
}

// One table line: source, name, then "refused" or the size and the digest
// of the RGBA bytes, tab-separated.
std::string Describe(const std::string& source, const std::string& name, const std::string& bytes)
{
    std::ostringstream line;
    line << source << '\t' << name << '\t';
    const std::shared_ptr<const DecodedImage> image = DecodeImageEntry(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), kMaxSide);
    if (!image) {
        line << "refused";
        return line.str();
    }
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Fnv1a64(image->rgba)));
    line << image->width << 'x' << image->height << '\t' << digest;
    return line.str();
}

bool IsPng(const PakEntryView& entry)
{
    return entry.size >= 8 && std::memcmp(entry.bytes, "\x89PNG\r\n\x1a\n", 8) == 0;
}

std::vector<std::string> TableOfThisBuild()
{
    std::vector<std::string> lines;
    for (const char* archiveName : {"main.pak", "utils.pak", "debug.pak", "clock.pak", "calendar.pak"}) {
        const auto archive = PakArchive::Load(std::string(TARNWOOD_INSTALL_DIR) + "/" + archiveName);
        if (!archive) {
            ADD_FAILURE() << archive.Why().Text();
            continue;
        }
        for (std::size_t i = 0; i < (*archive)->EntryCount(); ++i) {
            const std::string& name = (*archive)->EntryName(i);
            const PakEntryView entry = (*archive)->GetEntry(name);
            if (IsPng(entry))
                lines.push_back(Describe(archiveName, name, std::string(entry.bytes, entry.bytes + entry.size)));
        }
    }
    for (const test::NamedImage& fixture : test::DecoderFixtures())
        lines.push_back(Describe("fixture", fixture.name, fixture.bytes));
    const std::filesystem::path seeds = std::filesystem::path(TARNWOOD_SOURCE_DIR) / "fuzz/corpus/archive_texture";
    for (const std::string& seed : test::FolderEntries(seeds))
        lines.push_back(Describe("fuzz seed", seed, test::ReadFileBytes((seeds / seed).string())));
    return lines;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    return lines;
}

TEST(DecodedImages, EveryImageDecodesToTheCommittedBytes)
{
    const std::vector<std::string> actual = TableOfThisBuild();
    const char* write = std::getenv("TARNWOOD_WRITE_DECODED_IMAGES");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream out(kTablePath, std::ios::binary | std::ios::trunc);
        out << "# What each image decodes to: source, name, then \"refused\" or width x height and the\n"
               "# 64-bit FNV-1a of the RGBA bytes. Made by DecoderAgreementTest; both builds are held to it.\n";
        for (const std::string& line : actual)
            out << line << '\n';
        ASSERT_TRUE(out.good()) << kTablePath;
    }
    const std::vector<std::string> expected = Lines(test::ReadFileBytes(kTablePath));
    ASSERT_FALSE(expected.empty()) << "no table at " << kTablePath;
    EXPECT_GT(actual.size(), test::DecoderFixtures().size()) << "the baked archives hold no image";
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string got = i < actual.size() ? actual[i] : "(none)";
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        EXPECT_EQ(got, want) << "line " << i + 1 << " of the table";
    }
}

}
}
