/*
 * Tests FollowLinks on Linux by building small trees of files and symbolic links in a fresh
 * temporary folder and checking either where a path leads or why it is refused. Each case pairs a
 * Files value (a name for the trace, a function that makes the files, and the path asked about)
 * with the expected end, or with an errno and a message prefix. Every case first creates the
 * folders a and b, then runs the maker, then calls FollowLinks. Afterwards it checks the folder
 * listing, so following links must never create anything.
 */
#include "platform/FollowLinks.h"

#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace tarnwood {
namespace {

using test::FolderEntries;
using test::TempDir;
using test::WriteFileBytes;
using Path = std::filesystem::path;

// The arguments are in the opposite order to create_symlink. The link is made at `at` and holds
// `to` exactly as given, so a relative `to` is read from the link's own folder.
void Link(const Path& at, const Path& to)
{
    std::filesystem::create_symlink(to, at);
}

// A chain of `count` links a/cfg -> a/1 -> ... -> a/<count - 1> -> b/real.
void Chain(const Path& folder, int count)
{
    Path at = folder / "a/cfg";
    // Makes count - 1 links with bare relative targets, each resolved inside a. For example, count
    // 3 gives a/cfg -> 1 and a/1 -> 2, and a/2 then points to b/real, which makes three links in
    // all.
    for (int link = 1; link < count; ++link) {
        Link(at, std::to_string(link));
        at = folder / "a" / std::to_string(link);
    }
    // The last link is absolute, so the chain leaves a for b.
    Link(at, folder / "b/real");
    // The file is written after the links, so the chain ends at a file that exists.
    WriteFileBytes(folder / "b/real", "x");
}

// Each case makes its files in a fresh folder that holds the folders a and b.
struct Files {
    const char* name;
    std::function<void(const Path&)> make;
    // The path asked about, inside the folder.
    const char* path;
};

// The 40-link case here is expected to succeed, while the 41-link case in the refusal test is
// expected to fail with ELOOP. The limit FollowLinks keeps must therefore sit exactly between the
// two.
TEST(FollowLinks, LeadsToTheFileAtTheEndOfTheChainEvenWhenItIsMissing)
{
    struct Case {
        Files files;
        // Where the path leads, inside the folder.
        const char* leadsTo;
    };
    const Case cases[] = {
        {{"a regular file", [](const Path& d) { WriteFileBytes(d / "a/cfg", "x"); }, "a/cfg"}, "a/cfg"},
        {{"nothing there, not even its folder", [](const Path&) {}, "none/cfg"}, "none/cfg"},
        {{"a relative link into another folder",
          [](const Path& d) {
              Link(d / "a/cfg", "../b/real");
              WriteFileBytes(d / "b/real", "x");
          },
          "a/cfg"},
         "b/real"},
        {{"an absolute link",
          [](const Path& d) {
              Link(d / "a/cfg", d / "b/real");
              WriteFileBytes(d / "b/real", "x");
          },
          "a/cfg"},
         "b/real"},
        // The second link's relative target is taken from its own folder, b,
        // not from the first link's.
        {{"a chain of two",
          [](const Path& d) {
              Link(d / "a/cfg", d / "b/middle");
              Link(d / "b/middle", "real");
              WriteFileBytes(d / "b/real", "x");
          },
          "a/cfg"},
         "b/real"},
        {{"a link to a folder, which is no link to follow", [](const Path& d) { Link(d / "a/cfg", "../b"); }, "a/cfg"}, "b"},
        {{"a dangling link into an existing folder", [](const Path& d) { Link(d / "a/cfg", "../b/real"); }, "a/cfg"},
         "b/real"},
        {{"as many links as the system follows", [](const Path& d) { Chain(d, 40); }, "a/cfg"}, "b/real"},
    };
    // Each case gets its own TempDir, which is removed when the iteration ends, so no case sees
    // another's links.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.name);
        TempDir dir;
        std::filesystem::create_directories(dir.Path() / "a");
        std::filesystem::create_directories(dir.Path() / "b");
        c.files.make(dir.Path());
        // A snapshot of b taken before the call. For a dangling link it would show any file that
        // following had created at the end of the chain.
        const auto before = FolderEntries(dir.Path() / "b");
        const Result<std::string> followed = FollowLinks((dir.Path() / c.files.path).string());
        ASSERT_TRUE(followed) << followed.Why().Text();
        // A path that is no link comes back as it was given; the end of a
        // link in its folder's own absolute path, which reads well in messages.
        const std::string given = (dir.Path() / c.files.path).string();
        // When the path and its end are the same text (the regular file, the missing path), the
        // result must match the given string exactly. Otherwise weakly_canonical turns the end
        // into an absolute path with ".." and links resolved, and it works even when the end, such
        // as a dangling link's b/real, does not exist.
        const std::string end = std::string(c.files.path) == c.leadsTo
            ? given
            : std::filesystem::weakly_canonical(dir.Path() / c.leadsTo).string();
        EXPECT_EQ(*followed, end);
        EXPECT_EQ(FolderEntries(dir.Path() / "b"), before) << "following links creates nothing";
    }
}

TEST(FollowLinks, RefusesALoopAnOverlongChainAndALinkIntoAMissingFolder)
{
    struct Case {
        Files files;
        int error;
        // The refusal's text starts with these words, where @ is the folder.
        const char* text;
    };
    // A link through a file, as if the file were a folder, is expected to give ENOENT like a
    // missing folder, not ENOTDIR.
    const Case cases[] = {
        {{"a link to itself", [](const Path& d) { Link(d / "a/cfg", "cfg"); }, "a/cfg"},
         ELOOP,
         "cannot follow the symbolic links from @/a/cfg: "},
        {{"a loop of two",
          [](const Path& d) {
              Link(d / "a/cfg", "../b/back");
              Link(d / "b/back", d / "a/cfg");
          },
          "a/cfg"},
         ELOOP,
         "cannot follow the symbolic links from @/a/cfg: "},
        {{"one link more than the system follows", [](const Path& d) { Chain(d, 41); }, "a/cfg"},
         ELOOP,
         "cannot follow the symbolic links from @/a/cfg: "},
        {{"a link into a missing folder", [](const Path& d) { Link(d / "a/cfg", "../missing/real"); }, "a/cfg"},
         ENOENT,
         "the symbolic link @/a/cfg points to ../missing/real, in a folder that does not exist: "},
        {{"the last of two links into a missing folder",
          [](const Path& d) {
              Link(d / "a/cfg", d / "b/middle");
              Link(d / "b/middle", d / "missing/real");
          },
          "a/cfg"},
         ENOENT,
         "the symbolic link @/b/middle points to @/missing/real, in a folder that does not exist: "},
        {{"a link through a file as if it were a folder",
          [](const Path& d) {
              Link(d / "a/cfg", "../b/file/real");
              WriteFileBytes(d / "b/file", "x");
          },
          "a/cfg"},
         ENOENT,
         "the symbolic link @/a/cfg points to ../b/file/real, in a folder that does not exist: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.name);
        TempDir dir;
        std::filesystem::create_directories(dir.Path() / "a");
        std::filesystem::create_directories(dir.Path() / "b");
        c.files.make(dir.Path());
        const Result<std::string> followed = FollowLinks((dir.Path() / c.files.path).string());
        // If FollowLinks unexpectedly succeeds, the failure message shows where it led.
        ASSERT_FALSE(followed) << *followed;
        EXPECT_EQ(followed.Why().Error(), c.error);
        std::string text = c.text;
        for (auto at = text.find('@'); at != std::string::npos; at = text.find('@'))
            text.replace(at, 1, dir.Path().string());
        // A prefix check: rfind from position 0 returns 0 only when the text starts with the
        // expected words. The system's reason after the colon is not compared.
        EXPECT_EQ(followed.Why().Text().rfind(text, 0), 0u) << followed.Why().Text();
        // The whole listing must still be exactly a and b. For example, the missing folder a link
        // points into must not have been made.
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a", "b"})) << "nothing was created";
    }
}

}
}
