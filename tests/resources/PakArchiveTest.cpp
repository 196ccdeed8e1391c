/*
 * Tests of PakArchive reading, writing, extraction and texture creation. Archive files are built
 * by hand through ArchiveBytes, so the format is checked independently of Save. As built here, a
 * file is a 32-bit little-endian entry count, then per entry one name-length byte, the name, a
 * 32-bit little-endian size and that many data bytes. The fixture tests need a GL context and
 * count GetTexture and ReleaseTexture uses.
 */
#include "resources/PakArchive.h"

#include "TestImages.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace tarnwood {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Builds a byte string from ints, each cast to char, so values 128 to 255 can be written as plain
// numbers.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}

// Copies an entry's bytes into a string. A null pointer, as for a missing entry, gives an empty
// string, so a test that must tell missing from empty checks bytes itself.
std::string EntryText(const PakEntryView& view)
{
    return view.bytes ? std::string(reinterpret_cast<const char*>(view.bytes), view.size) : std::string();
}

// Splits value into four bytes, lowest first; for example 258 becomes 2, 1, 0, 0.
std::string LittleEndian32(std::uint32_t value)
{
    return Bytes({static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value >> 24)});
}

// The archive at `path`, which the test expects to load; null when it does not.
std::unique_ptr<PakArchive> LoadedArchive(const std::string& path)
{
    Result<std::unique_ptr<PakArchive>> loaded = PakArchive::Load(path);
    EXPECT_TRUE(loaded) << loaded.Why().Text();
    // A failed load has already been reported by the non-fatal EXPECT_TRUE, so the null returned
    // lets the caller stop with ASSERT_TRUE.
    return loaded ? std::move(*loaded) : nullptr;
}

// Why the archive at `path` does not load; empty when it does.
std::string LoadProblem(const std::string& path)
{
    return PakArchive::Load(path).Why().Text();
}

// An archive file built by hand, independent of the writer under test.
std::string ArchiveBytes(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out = LittleEndian32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, data] : entries) {
        out.push_back(static_cast<char>(name.size()));
        out += name;
        out += LittleEndian32(static_cast<std::uint32_t>(data.size()));
        out += data;
    }
    return out;
}

TEST(PakArchiveFormat, OneEntryArchiveIsExactlyFourteenBytes)
{
    TempDir dir;
    PakArchive archive;
    const std::uint8_t data[] = {1, 2, 3};
    ASSERT_EQ(archive.AddEntry("ab", data, 3).Text(), "");
    ASSERT_EQ(archive.Save(dir.File("one.pak")).Text(), "");

    // The 14 bytes are count 1 (4 bytes), name length 2, "ab", size 3 (4 bytes), then the data 1,
    // 2, 3: 4 + 1 + 2 + 4 + 3 = 14.
    const std::string expected = Bytes({1, 0, 0, 0, 2, 'a', 'b', 3, 0, 0, 0, 1, 2, 3});
    EXPECT_EQ(ReadFileBytes(dir.File("one.pak")), expected);

    const auto loaded = LoadedArchive(dir.File("one.pak"));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->EntryCount(), 1u);
    EXPECT_EQ(EntryText(loaded->GetEntry("ab")), Bytes({1, 2, 3}));
}

TEST(PakArchiveFormat, SaveAfterLoadReproducesTheFile)
{
    TempDir dir;
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary.push_back(static_cast<char>(i));
    // Covers every byte value, an empty name, an empty entry, a repeated name and a 127-byte name;
    // all must survive a load and save unchanged.
    const std::string original = ArchiveBytes({
        {"model", binary},
        {"", "empty name"},
        {"zero", ""},
        {"model", "second of the same name"},
        {std::string(127, 'n'), "\r\n\n\r"},
    });
    WriteFileBytes(dir.File("in.pak"), original);

    const auto archive = LoadedArchive(dir.File("in.pak"));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->EntryCount(), 5u);
    EXPECT_EQ(EntryText(archive->GetEntry("")), "empty name");
    const PakEntryView zero = archive->GetEntry("zero");
    EXPECT_NE(zero.bytes, nullptr) << "an existing empty entry is not the same as a missing one";
    EXPECT_EQ(zero.size, 0u);
    EXPECT_EQ(EntryText(archive->GetEntry(std::string(127, 'n'))), "\r\n\n\r");

    ASSERT_EQ(archive->Save(dir.File("out.pak")).Text(), "");
    // Byte equality with the input shows that Save keeps entry order and also writes the second
    // "model" entry, not only the one lookup finds.
    EXPECT_EQ(ReadFileBytes(dir.File("out.pak")), original);
}

TEST(PakArchiveFormat, LookUpIsExactAndTheFirstDuplicateWins)
{
    TempDir dir;
    WriteFileBytes(dir.File("dup.pak"), ArchiveBytes({{"Leaf", "upper"}, {"leaf", "first"}, {"leaf", "second"}}));
    const auto archive = LoadedArchive(dir.File("dup.pak"));
    ASSERT_TRUE(archive);
    EXPECT_EQ(EntryText(archive->GetEntry("leaf")), "first");
    EXPECT_EQ(EntryText(archive->GetEntry("Leaf")), "upper");
    // Each of these differs from a stored name by case, by a missing or extra character, or is
    // empty, so lookup neither folds case nor matches prefixes.
    for (const char* missing : {"LEAF", "lea", "leaf ", ""}) {
        const PakEntryView view = archive->GetEntry(missing);
        EXPECT_EQ(view.bytes, nullptr) << missing;
        EXPECT_EQ(view.size, 0u) << missing;
    }
}

TEST(PakArchiveFormat, ZeroOrNegativeCountMeansNoEntries)
{
    TempDir dir;
    // The last value is written as -2147483647 - 1 because 2147483648 does not fit in an int. The
    // cast stores its two's-complement bytes, which must load as a negative count.
    for (std::int32_t count : {0, -1, -2147483647 - 1}) {
        WriteFileBytes(dir.File("empty.pak"), LittleEndian32(static_cast<std::uint32_t>(count)));
        const auto archive = LoadedArchive(dir.File("empty.pak"));
        ASSERT_TRUE(archive) << count;
        EXPECT_EQ(archive->EntryCount(), 0u);
        EXPECT_EQ(archive->GetEntry("").bytes, nullptr);
    }
}

TEST(PakArchiveFormat, CorruptFilesAreRejectedWithTheirPath)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    // A well-formed 8-byte entry: name "ab", size 1, data 9.
    const std::string goodEntry = Bytes({2, 'a', 'b', 1, 0, 0, 0, 9});
    // Each case damages one part of the layout. "huge count" claims 0x7FFFFFFF entries but
    // supplies only 8 bytes, and 200 is past the 127-byte name limit. "size near 4 GiB" must be
    // reported as the unsigned 4294967295. "NUL in a name" is otherwise complete: length 2, "a\0",
    // size 0.
    const std::vector<Case> cases = {
        {"empty file", "", "ends before the entry count"},
        {"short count", Bytes({1, 0, 0}), "ends before the entry count"},
        {"count without entries", LittleEndian32(1), "more than the file can hold"},
        {"huge count", LittleEndian32(0x7FFFFFFF) + goodEntry, "more than the file can hold"},
        {"name length out of range", LittleEndian32(1) + Bytes({200, 0, 0, 0, 0}), "invalid name length 200"},
        {"name past the end", LittleEndian32(1) + Bytes({9, 'a', 'b', 'c', 0}), "ends inside entry 0"},
        {"size past the end", LittleEndian32(1) + Bytes({1, 'a', 4, 0, 0, 0, 1, 2, 3}), "holds 4 bytes but only 3"},
        {"size near 4 GiB", LittleEndian32(1) + Bytes({1, 'a', 0xFF, 0xFF, 0xFF, 0xFF, 1}), "holds 4294967295 bytes"},
        {"second entry cut", LittleEndian32(2) + goodEntry + Bytes({2, 'c', 'd', 1, 0}), "ends inside entry 1"},
        {"NUL in a name", LittleEndian32(1) + Bytes({2, 'a', 0, 0, 0, 0, 0}), "NUL byte"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("bad.pak");
        WriteFileBytes(path, c.bytes);
        const std::string error = LoadProblem(path);
        // Every message must name the path, give the reason and stay on one line, which is checked
        // by the absence of '\n'.
        EXPECT_NE(error.find(path + ": corrupt archive"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

TEST(PakArchiveFormat, EveryTruncationAndHeaderDamageIsHandled)
{
    TempDir dir;
    // The whole file is 79 bytes: 4 for the count, 20 for "first" (1 + 5 + 4 + 10), 5 for the
    // empty entry and 50 for "third" (1 + 5 + 4 + 40).
    const std::string whole = ArchiveBytes({{"first", "0123456789"}, {"", ""}, {"third", std::string(40, 'x')}});
    const std::string path = dir.File("sweep.pak");
    // Every proper prefix, from 0 to 78 bytes, must be refused as corrupt; none may load with
    // fewer entries.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteFileBytes(path, whole.substr(0, length));
        const std::string error = LoadProblem(path);
        EXPECT_NE(error.find("corrupt archive"), std::string::npos) << "cut at " << length << ": " << error;
    }
    // Any value in any header byte either loads or is refused; nothing is read past the end.
    const std::vector<std::size_t> headerBytes = {0, 1, 2, 3, 4, 10, 11, 12, 13, 24, 25, 26, 27, 28, 29, 30, 36};
    for (std::size_t at : headerBytes) {
        for (int value : {0, 1, 5, 127, 128, 255}) {
            std::string damaged = whole;
            damaged[at] = static_cast<char>(value);
            WriteFileBytes(path, damaged);
            const auto archive = PakArchive::Load(path);
            // A damaged file that still loads must give no entry larger than the file, so sizes
            // are held against the bytes actually present.
            if (archive) {
                for (std::size_t i = 0; i < (*archive)->EntryCount(); ++i)
                    EXPECT_LE((*archive)->EntryAt(i).size, damaged.size());
            }
        }
    }
}

TEST(PakArchiveFormat, UnopenableFilesAreReportedNotFatal)
{
    TempDir dir;
    // A missing file and a folder must both fail to open, with the message starting with the path.
    for (const std::string& path : {dir.File("missing.pak"), dir.Path().string()}) {
        const std::string error = LoadProblem(path);
        EXPECT_EQ(error.rfind(path + ": cannot open archive", 0), 0u) << path << ": " << error;
    }
}

TEST(PakArchiveWriting, AddedEntriesAreFoundAndSaved)
{
    TempDir dir;
    WriteFileBytes(dir.File("loose.bin"), Bytes({0, 10, 13, 255}));
    PakArchive archive;
    const std::string path = dir.File("loose.bin");
    ASSERT_EQ(archive.AddFile(path).Text(), "");
    const char block[] = {'x', 'y'};
    ASSERT_EQ(archive.AddEntry("copy", block, 2).Text(), "");
    // A null block with size 0 is accepted as an empty entry, unlike a null block with a nonzero
    // size below.
    ASSERT_EQ(archive.AddEntry("nothing", nullptr, 0).Text(), "");

    EXPECT_EQ(EntryText(archive.GetEntry(path)), Bytes({0, 10, 13, 255})) << "named by the path exactly as given";
    EXPECT_NE(archive.GetEntry("copy").bytes, reinterpret_cast<const std::uint8_t*>(block))
        << "the caller's block is copied";
    EXPECT_EQ(EntryText(archive.GetEntry("copy")), "xy");

    ASSERT_EQ(archive.Save(dir.File("built.pak")).Text(), "");
    EXPECT_EQ(ReadFileBytes(dir.File("built.pak")),
              ArchiveBytes({{path, Bytes({0, 10, 13, 255})}, {"copy", "xy"}, {"nothing", ""}}));
}

TEST(PakArchiveWriting, InvalidNamesAndBlocksAreRefusedNotTruncated)
{
    PakArchive archive;
    // 127 bytes is the longest name accepted; 128 is refused with its length in the message.
    EXPECT_EQ(archive.AddEntry(std::string(127, 'n'), "a", 1).Text(), "");
    const Problem tooLong = archive.AddEntry(std::string(128, 'n'), "a", 1);
    EXPECT_NE(tooLong.Text().find("128 bytes"), std::string::npos) << tooLong.Text();
    // A Problem converts to true when AddEntry failed. A NUL inside the name, a negative size and
    // a null block with size 4 are each refused.
    EXPECT_TRUE(archive.AddEntry(std::string("a\0b", 3), "a", 1));
    EXPECT_TRUE(archive.AddEntry("negative", "a", -1));
    EXPECT_TRUE(archive.AddEntry("null block", nullptr, 4));
    // Only the 127-byte entry was added; refused calls leave the archive unchanged rather than
    // storing a truncated copy.
    EXPECT_EQ(archive.EntryCount(), 1u);

    TempDir dir;
    // AddFile names the entry by the whole path, and its last component alone is 130 bytes, past
    // the 127-byte limit.
    const std::string longPath = dir.File(std::string(130, 'f'));
    WriteFileBytes(longPath, "data");
    const Problem longName = archive.AddFile(longPath);
    EXPECT_NE(longName.Text().find("cannot add"), std::string::npos) << longName.Text();
    EXPECT_EQ(archive.EntryCount(), 1u);
}

TEST(PakArchiveWriting, FileFailuresAreReported)
{
    TempDir dir;
    PakArchive archive;

    // rfind with position 0 returns 0 only when the text starts with the given prefix.
    EXPECT_EQ(archive.AddFile(dir.File("missing")).Text().rfind(dir.File("missing") + ": cannot open", 0), 0u);
    EXPECT_TRUE(archive.AddFile(dir.Path().string())) << "a folder is not a file";
    EXPECT_EQ(archive.EntryCount(), 0u);

    ASSERT_EQ(archive.AddEntry("e", "abc", 3).Text(), "");
    const std::string noFolder = dir.File("no/such/folder.pak");
    const Problem notCreated = archive.Save(noFolder);
    EXPECT_EQ(notCreated.Text().rfind(noFolder + ": cannot create", 0), 0u) << notCreated.Text();
    // Error() carries the errno of the failed create; a missing parent folder gives ENOENT.
    EXPECT_EQ(notCreated.Error(), ENOENT);
}

TEST(PakArchiveExtract, WritesEveryEntryByteForByte)
{
    std::vector<std::string> warnings;
    TempDir dir;
    PakArchive archive;
    const std::string lineEnds = Bytes({10, 13, 13, 10, 0, 26, 10});
    ASSERT_EQ(archive.AddEntry("text", lineEnds.data(), static_cast<std::int32_t>(lineEnds.size())).Text(), "");
    ASSERT_EQ(archive.AddEntry("sub/deeper/leaf", "L", 1).Text(), "");
    ASSERT_EQ(archive.AddEntry("void", nullptr, 0).Text(), "");

    // The trailing slash matters because ExtractAll puts the prefix directly before each name. The
    // out folder and sub/deeper below it are created as needed.
    const std::string prefix = (dir.Path() / "out").string() + "/";
    std::vector<std::string> problems;
    ASSERT_TRUE(archive.ExtractAll(prefix, problems, warnings));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(ReadFileBytes(prefix + "text"), lineEnds);
    EXPECT_EQ(ReadFileBytes(prefix + "sub/deeper/leaf"), "L");
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "void"));
    EXPECT_EQ(std::filesystem::file_size(prefix + "void"), 0u);

    // The prefix is put directly before the name.
    ASSERT_TRUE(archive.ExtractAll(dir.File("x_"), problems, warnings));
    // "x_" + "text" gives the file x_text beside out, not a file inside a folder named x_.
    EXPECT_EQ(ReadFileBytes(dir.File("x_text")), lineEnds);
}

TEST(PakArchiveExtract, NamesLeavingTheFolderAreRefusedAndTheRestWritten)
{
    std::vector<std::string> warnings;
    TempDir dir;
    PakArchive archive;
    // Five names are refused: "../escape", "/tmp/absolute", "a/../../b", "a/.." and "..". "a/.."
    // is refused even though it resolves to the folder itself. "..name" and "x/y..z" only have
    // dots within a component.
    for (const char* name : {"../escape", "good", "/tmp/absolute", "a/../../b", "a/..", "..", "..name", "x/y..z"})
        ASSERT_EQ(archive.AddEntry(name, "z", 1).Text(), "") << name;
    const std::string prefix = (dir.Path() / "out").string() + "/";
    std::vector<std::string> problems;
    EXPECT_FALSE(archive.ExtractAll(prefix, problems, warnings));
    // The first two problems belong to the first two refused entries, "../escape" and
    // "/tmp/absolute".
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_NE(problems[0].find(prefix + "../escape: not extracted"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("absolute"), std::string::npos) << problems[1];
    EXPECT_FALSE(std::filesystem::exists(dir.File("escape")));
    EXPECT_EQ(ReadFileBytes(prefix + "good"), "z");
    EXPECT_EQ(ReadFileBytes(prefix + "..name"), "z") << "dots inside a component are harmless";
    EXPECT_EQ(ReadFileBytes(prefix + "x/y..z"), "z");
}

TEST(PakArchiveExtract, UnwritableTargetsAreReported)
{
    std::vector<std::string> warnings;
    TempDir dir;
    PakArchive archive;
    ASSERT_EQ(archive.AddEntry("blocked/inner", "1", 1).Text(), "");
    ASSERT_EQ(archive.AddEntry("fine", "2", 1).Text(), "");
    // A file where the folder should be.
    WriteFileBytes(dir.File("blocked"), "");
    std::vector<std::string> problems;
    const std::string prefix = dir.Path().string() + "/";
    // Only the entry blocked by the plain file fails; "fine" is still written, but the result is
    // false.
    EXPECT_FALSE(archive.ExtractAll(prefix, problems, warnings));
    ASSERT_EQ(problems.size(), 1u);
    // Named as the prefix and the entry name make it.
    EXPECT_EQ(problems[0].rfind(prefix + "blocked/inner: cannot create folder " + prefix + "blocked: ", 0), 0u)
        << problems[0];
    EXPECT_EQ(ReadFileBytes(dir.File("fine")), "2");
}

// Texture creation against the real Mesa implementation.
class PakArchiveTexture : public ::testing::Test {
protected:
    // Every test in the fixture needs a current GL context; without one the test stops here.
    void SetUp() override { ASSERT_TRUE(test::EnsureGlContext()); }

    // Reads level 0 of texture back as tightly packed RGBA bytes, width * height * 4 of them. Pack
    // alignment 1 keeps GL from padding rows. It binds texture to GL_TEXTURE_2D, which changes the
    // binding for later calls.
    static std::vector<std::uint8_t> TexturePixels(GLuint texture, int width, int height)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

std::vector<std::uint8_t> RgbaPattern()
{
    // 2 x 2, rows top to bottom, distinct alpha per texel.
    return {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 10, 20, 30, 0};
}

TEST_F(PakArchiveTexture, CountsUsesAndRecreatesAfterTheLastRelease)
{
    PakArchive archive;
    const std::string png = test::EncodePng(2, 2, 6, RgbaPattern());
    ASSERT_EQ(archive.AddEntry("img", png.data(), static_cast<std::int32_t>(png.size())).Text(), "");

    // Each GetTexture call counts one use and returns the same name while uses remain, so three
    // calls give three uses.
    const GLuint first = archive.GetTexture("img");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(archive.GetTexture("img"), first);
    EXPECT_EQ(archive.GetTexture("img"), first);
    EXPECT_EQ(archive.TextureUses("img"), 3);
    EXPECT_TRUE(glIsTexture(first));

    GLint env = 0, minFilter = 0, magFilter = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    // The filter queries read the texture GetTexture left bound to GL_TEXTURE_2D.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(env, GL_MODULATE);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);

    // Three uses need three releases; only the last one deletes the GL texture.
    archive.ReleaseTexture(first);
    archive.ReleaseTexture(first);
    EXPECT_TRUE(glIsTexture(first)) << "still one use left";
    archive.ReleaseTexture(first);
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(archive.TextureUses("img"), 0);
    EXPECT_NE(archive.GetEntry("img").bytes, nullptr) << "the entry stays";

    // After the last release the name is forgotten, so this call decodes the entry again.
    const GLuint fresh = archive.GetTexture("img");
    ASSERT_NE(fresh, 0u);
    EXPECT_TRUE(glIsTexture(fresh));
    EXPECT_EQ(TexturePixels(fresh, 2, 2), RgbaPattern()) << "the image is decoded again";
    archive.ReleaseTexture(fresh);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PakArchiveTexture, ReleasingZeroOrAForeignNameChangesNothing)
{
    PakArchive archive;
    const std::string png = test::EncodePng(2, 2, 6, RgbaPattern());
    ASSERT_EQ(archive.AddEntry("img", png.data(), static_cast<std::int32_t>(png.size())).Text(), "");
    const GLuint texture = archive.GetTexture("img");
    GLuint foreign = 0;
    glGenTextures(1, &foreign);
    glBindTexture(GL_TEXTURE_2D, foreign);

    // Zero and a name the archive never handed out are ignored: the use count stays 1 and neither
    // texture is deleted.
    archive.ReleaseTexture(0);
    archive.ReleaseTexture(foreign);
    EXPECT_EQ(archive.TextureUses("img"), 1);
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(glIsTexture(foreign));
    archive.ReleaseTexture(texture);
    glDeleteTextures(1, &foreign);
}

TEST_F(PakArchiveTexture, RgbaImagesUploadAsTheyAreAndOthersAreConverted)
{
    PakArchive archive;
    const std::string rgba = test::EncodePng(2, 2, 6, RgbaPattern());
    // 3 x 2 RGB: 9 bytes per row, which the decoder pads to 12.
    const std::vector<std::uint8_t> rgbPixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::string rgb = test::EncodePng(3, 2, 2, rgbPixels);
    ASSERT_EQ(archive.AddEntry("rgba", rgba.data(), static_cast<std::int32_t>(rgba.size())).Text(), "");
    ASSERT_EQ(archive.AddEntry("rgb", rgb.data(), static_cast<std::int32_t>(rgb.size())).Text(), "");

    const GLuint rgbaTexture = archive.GetTexture("rgba");
    ASSERT_NE(rgbaTexture, 0u);
    EXPECT_EQ(TexturePixels(rgbaTexture, 2, 2), RgbaPattern());

    const GLuint rgbTexture = archive.GetTexture("rgb");
    ASSERT_NE(rgbTexture, 0u);
    GLint width = 0, height = 0;
    // These queries read the texture bound by the last GetTexture, rgbTexture.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Each RGB texel gains an alpha of 255, so 18 input bytes become 24, and the decoder's row
    // padding does not appear.
    const std::vector<std::uint8_t> expected = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                                10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
    EXPECT_EQ(TexturePixels(rgbTexture, 3, 2), expected);
    archive.ReleaseTexture(rgbaTexture);
    archive.ReleaseTexture(rgbTexture);
}

TEST_F(PakArchiveTexture, UndecodableAndMissingEntries)
{
    TempDir dir;
    const std::string png = test::EncodePng(2, 2, 6, RgbaPattern());
    // other is all 7s, so its pixels differ from RgbaPattern and show which duplicate was used.
    const std::string other = test::EncodePng(2, 2, 6, std::vector<std::uint8_t>(16, 7));
    WriteFileBytes(dir.File("t.pak"), ArchiveBytes({{"junk", "not an image"}, {"img", png}, {"img", other}}));
    const auto archive = LoadedArchive(dir.File("t.pak"));
    ASSERT_TRUE(archive);

    EXPECT_EQ(archive->GetTexture("junk"), 0u);
    EXPECT_EQ(archive->GetTexture("junk"), 0u);
    EXPECT_EQ(archive->TextureUses("junk"), 2) << "a failed decode is still counted";
    // A missing entry gives 0 and counts no use, unlike the undecodable one above.
    EXPECT_EQ(archive->GetTexture("absent"), 0u);
    EXPECT_EQ(archive->TextureUses("absent"), 0);

    const GLuint texture = archive->GetTexture("img");
    EXPECT_EQ(TexturePixels(texture, 2, 2), RgbaPattern()) << "the first of two same-named entries";
    archive->ReleaseTexture(texture);
}

}
}
