/*
 * Exercises the process-wide resource manager. It covers how a base path turns archive names into
 * file paths, reference counting of archives shared by exact name, textures that each hold an
 * archive reference, read-ahead with images decoded early, and the process exit on a missing or
 * corrupt archive. All tests share one manager instance. Each test therefore releases every
 * reference it took and puts the base path back to "0", so the next test starts from the same
 * archive count. Files are written through temporary folders that point the base path at
 * themselves.
 */
#include "resources/ResourceManager.h"

#include "ResourceTestArchive.h"
#include "TestImages.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace tarnwood {
namespace {

using test::AddBytes;

std::string EntryText(const PakEntryView& view)
{
    // A missing entry gives an empty string, so a comparison fails by value instead of reading
    // through null.
    return view.bytes ? std::string(reinterpret_cast<const char*>(view.bytes), view.size) : std::string();
}

std::unique_ptr<PakArchive> OneEntry(const std::string& name, const std::string& bytes)
{
    auto archive = std::make_unique<PakArchive>();
    AddBytes(*archive, name, bytes);
    return archive;
}

// Runs in the working directory of a fresh folder, restoring the old one.
class WorkingFolder {
public:
    // The fresh folder becomes the working directory, so an archive name with no base path
    // resolves inside it.
    WorkingFolder() : previous(std::filesystem::current_path()) { std::filesystem::current_path(dir.Path()); }
    // The destructor body runs before the members are destroyed, so the old directory is restored
    // before the temporary folder is removed.
    ~WorkingFolder() { std::filesystem::current_path(previous); }
    std::string File(const std::string& name) const { return dir.File(name); }

private:
    test::TempDir dir;
    std::filesystem::path previous;
};

TEST(ResourceManager, BasePathIsPutBeforeNamesUnlessItStartsWithZero)
{
    ResourceManager& manager = ResourceManager::Instance();
    EXPECT_EQ(manager.BasePath(), "0") << "the initial base path means none";

    WorkingFolder cwd;
    test::TempDir install;
    const std::string name = "base_rule.pak";
    // The same archive name holds different text in each folder, so the entry that is read shows
    // which folder a path reached.
    ASSERT_EQ(OneEntry("where", "working folder")->Save(cwd.File(name)).Text(), "");
    ASSERT_EQ(OneEntry("where", "install folder")->Save(install.File(name)).Text(), "");

    struct Case {
        std::string basePath;
        std::string expectedPath;
        const char* where;
    };
    const std::string installPrefix = install.Path().string() + "/";
    // A base path of "0", or any base path starting with 0, leaves the name bare, so the file is
    // found in the working folder. A real folder prefix is put in front of the name.
    const std::vector<Case> cases = {
        {"0", name, "working folder"},
        {"0/not/a/folder/", name, "working folder"},
        {installPrefix, installPrefix + name, "install folder"},
    };
    for (const Case& c : cases) {
        manager.SetBasePath(c.basePath);
        EXPECT_EQ(manager.PathFor(name), c.expectedPath) << c.basePath;
        EXPECT_EQ(EntryText(manager.GetEntry(name, "where")), c.where) << c.basePath;
        // Releasing unloads the archive, so the next case opens the file anew under its own base
        // path instead of getting the one already loaded.
        manager.ReleaseArchive(name);
        EXPECT_EQ(manager.ReferenceCount(name), 0);
    }
    // Every test shares the manager, so its base path goes back to the value that means none.
    manager.SetBasePath("0");
}

TEST(ResourceManager, SharesByExactNameAndUnloadsAtZero)
{
    ResourceManager& manager = ResourceManager::Instance();
    test::ResourceTestFolder folder;
    // These two files have names that differ only in case, and the manager treats them as separate
    // archives.
    folder.Write("shared.pak", *OneEntry("e", "lower"));
    folder.Write("Shared.pak", *OneEntry("e", "upper"));
    // The count is taken before opening because other tests may have left archives in the shared
    // manager.
    const std::size_t before = manager.ArchiveCount();

    PakArchive* first = manager.OpenArchive("shared.pak");
    // A second open of the same name returns the loaded archive and raises its count to 2, without
    // reading the file again.
    PakArchive* again = manager.OpenArchive("shared.pak");
    EXPECT_EQ(first, again);
    EXPECT_EQ(manager.ReferenceCount("shared.pak"), 2);
    PakArchive* upper = manager.OpenArchive("Shared.pak");
    EXPECT_NE(upper, first) << "names differing in case are different archives";
    EXPECT_EQ(EntryText(upper->GetEntry("e")), "upper");
    EXPECT_EQ(manager.ArchiveCount(), before + 2);

    // The first release only lowers the count to 1, so the archive stays loaded.
    manager.ReleaseArchive("shared.pak");
    EXPECT_EQ(manager.FindArchive("shared.pak"), first);
    manager.ReleaseArchive("shared.pak");
    EXPECT_EQ(manager.FindArchive("shared.pak"), nullptr);
    EXPECT_EQ(manager.ReferenceCount("shared.pak"), 0);
    // Releasing a name already at zero, or a name never opened, changes nothing.
    manager.ReleaseArchive("shared.pak");
    manager.ReleaseArchive("never.pak");
    EXPECT_EQ(manager.ReferenceCount("Shared.pak"), 1) << "extra releases of other names touch nothing";

    // Reopening after the unload reads the file anew.
    folder.Write("shared.pak", *OneEntry("e", "rewritten"));
    EXPECT_EQ(EntryText(manager.GetEntry("shared.pak", "e")), "rewritten");
    manager.ReleaseArchive("shared.pak");
    manager.ReleaseArchive("Shared.pak");
    EXPECT_EQ(manager.ArchiveCount(), before);
}

TEST(ResourceManager, ReleasingOneArchiveKeepsTheOthersTogether)
{
    ResourceManager& manager = ResourceManager::Instance();
    test::ResourceTestFolder folder;
    for (const char* name : {"a.pak", "b.pak", "c.pak"})
        folder.Write(name, *OneEntry("id", name));
    manager.OpenArchive("a.pak");
    manager.OpenArchive("b.pak");
    manager.OpenArchive("c.pak");
    // c.pak is opened three times, so its count is 3 and three releases are needed to unload it.
    manager.OpenArchive("c.pak");
    manager.OpenArchive("c.pak");

    manager.ReleaseArchive("b.pak");
    EXPECT_EQ(manager.ReferenceCount("a.pak"), 1);
    EXPECT_EQ(manager.ReferenceCount("b.pak"), 0);
    EXPECT_EQ(manager.ReferenceCount("c.pak"), 3);
    EXPECT_EQ(EntryText(manager.FindArchive("a.pak")->GetEntry("id")), "a.pak");
    EXPECT_EQ(EntryText(manager.FindArchive("c.pak")->GetEntry("id")), "c.pak");

    manager.ReleaseArchive("a.pak");
    for (int i = 0; i < 3; ++i)
        manager.ReleaseArchive("c.pak");
    EXPECT_EQ(manager.FindArchive("c.pak"), nullptr);
}

TEST(ResourceManager, TextureReferencesCarryArchiveReferences)
{
    ASSERT_TRUE(test::EnsureGlContext());
    ResourceManager& manager = ResourceManager::Instance();
    test::ResourceTestFolder folder;
    folder.Write("tex.pak", *OneEntry("img", test::SmallPng()));

    const GLuint missing = manager.GetTexture("tex.pak", "absent");
    EXPECT_EQ(missing, 0u);
    // GetTexture takes an archive reference even when the entry is absent and it returns 0, so the
    // missing texture must still be released.
    EXPECT_EQ(manager.ReferenceCount("tex.pak"), 1) << "taken even for a missing entry";
    const GLuint image = manager.GetTexture("tex.pak", "img");
    EXPECT_EQ(manager.GetTexture("tex.pak", "img"), image);
    // Each GetTexture call takes one archive reference, three in all here. The two calls for img
    // share one texture and count two uses of it.
    EXPECT_EQ(manager.ReferenceCount("tex.pak"), 3);
    EXPECT_EQ(manager.FindArchive("tex.pak")->TextureUses("img"), 2);

    // Releasing texture 0 still gives back the archive reference taken by the lookup of the absent
    // entry.
    manager.ReleaseTexture("tex.pak", missing);
    manager.ReleaseTexture("tex.pak", image);
    EXPECT_EQ(manager.ReferenceCount("tex.pak"), 1);
    EXPECT_EQ(manager.FindArchive("tex.pak")->TextureUses("img"), 1);
    EXPECT_TRUE(glIsTexture(image));
    // Releasing under an archive name that is not loaded leaves the texture and every count
    // unchanged.
    manager.ReleaseTexture("other.pak", image);
    EXPECT_TRUE(glIsTexture(image)) << "a name that is not loaded does nothing";
    manager.ReleaseTexture("tex.pak", image);
    EXPECT_EQ(manager.ReferenceCount("tex.pak"), 0);
    // The last release drops the archive count to zero, and the texture no longer exists.
    EXPECT_FALSE(glIsTexture(image));
}

// Reading ahead takes no reference and changes no count; the first open
// takes the archive over with its images decoded, once each, so a texture
// is only uploaded. A failure found ahead is remembered; an image too large
// to decode ahead is decoded when its texture is made.
TEST(ResourceManager, ArchivesReadAheadAreTakenOverWithTheirImagesDecoded)
{
    ASSERT_TRUE(test::EnsureGlContext());
    ResourceManager& manager = ResourceManager::Instance();
    test::ResourceTestFolder folder;
    std::string badCrc = test::SmallPng();
    // IEND takes the last 12 bytes and IDAT's CRC takes the 4 before them, so the byte 20 from the
    // end lies in IDAT's data. Changing that byte without updating the CRC makes the chunk fail
    // its check.
    badCrc[badCrc.size() - 20] ^= 0x5A;
    PakArchive content;
    AddBytes(content, "img", test::SmallPng());
    AddBytes(content, "bad crc", badCrc);
    // A 4096 x 1 RGBA image is over the limit for decoding ahead, so it is decoded only when its
    // texture is made.
    AddBytes(content, "wide", test::EncodePng(4096, 1, 6, std::vector<std::uint8_t>(4096 * 4, 200)));
    AddBytes(content, "model", "not an image");
    folder.Write("ahead.pak", content);

    // A name with no file is accepted here, and the test goes on without the process ending.
    manager.ReadAhead({"ahead.pak", "absent.pak"});
    EXPECT_EQ(manager.FindArchive("ahead.pak"), nullptr) << "not open until opened";
    EXPECT_EQ(manager.ReferenceCount("ahead.pak"), 0);
    const GLuint image = manager.GetTexture("ahead.pak", "img");
    PakArchive* archive = manager.FindArchive("ahead.pak");
    ASSERT_NE(archive, nullptr);
    EXPECT_NE(image, 0u);
    // Only the two images small enough are counted; the non-image entry adds no decoder run.
    EXPECT_EQ(archive->DecoderRuns(), 2u) << "img and bad crc, ahead; wide is over the limit for that";
    // Stderr is captured so that the decode failure for the bad entry does not clutter the test
    // output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.GetTexture("ahead.pak", "bad crc"), 0u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(archive->DecoderRuns(), 2u) << "its failure was remembered";
    const GLuint wide = manager.GetTexture("ahead.pak", "wide");
    EXPECT_NE(wide, 0u);
    EXPECT_EQ(archive->DecoderRuns(), 3u);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, wide);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4096);
    // There is one reference for each of the three GetTexture calls, including the one that
    // failed.
    EXPECT_EQ(manager.ReferenceCount("ahead.pak"), 3);

    // Texture 0 is released too, to give back the reference taken for the bad entry.
    for (GLuint texture : {image, GLuint{0}, wide})
        manager.ReleaseTexture("ahead.pak", texture);
    EXPECT_EQ(manager.FindArchive("ahead.pak"), nullptr);
    const GLuint again = manager.GetTexture("ahead.pak", "img");
    // The archive reopened after the unload is not read ahead, so img is decoded once, when its
    // texture is made.
    EXPECT_EQ(manager.FindArchive("ahead.pak")->DecoderRuns(), 1u) << "read anew once released, decoded at use";
    manager.ReleaseTexture("ahead.pak", again);
}

class ResourceManagerDeath : public ::testing::Test {
protected:
    // A fresh process for each death: the child must not share this one's display connection.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ResourceManagerDeath, MissingArchiveEndsTheProcessNamingThePath)
{
    // A fixed path: the child process runs the test again from the start.
    ResourceManager::Instance().SetBasePath("/nonexistent-tarnwood-folder/");
    const std::string path = "/nonexistent-tarnwood-folder/absent.pak";
    // The child process prints the full path built from the base path, then the system error, and
    // exits with code 1.
    EXPECT_EXIT(ResourceManager::Instance().OpenArchive("absent.pak"), ::testing::ExitedWithCode(1),
                path + ": cannot open archive: No such file or directory\n");
    ResourceManager::Instance().SetBasePath("0");
}

TEST_F(ResourceManagerDeath, CorruptArchiveEndsTheProcessNamingThePath)
{
    test::TempDir dir;
    ResourceManager::Instance().SetBasePath(dir.Path().string() + "/");
    const std::string path = dir.File("cut.pak");
    // A short archive file that the reader cannot read to the end.
    test::WriteFileBytes(path, std::string("\x02\x00\x00\x00\x01z\x05\x00\x00\x00xy", 12));
    EXPECT_EXIT(ResourceManager::Instance().GetEntry("cut.pak", "z"), ::testing::ExitedWithCode(1),
                // Plain enough for the simple expressions GoogleTest has on Windows.
                "cut\\.pak: corrupt archive: ");
    // The base path persists in the shared manager, so it is reset here.
    ResourceManager::Instance().SetBasePath("0");
}

}
}
