/*
 * Runs the installed tarnwood-pak program as a child process and checks its exit status, standard
 * output and standard error for the list, extract and create commands. Archives are prepared with
 * PakArchive or by the tool itself, and results are read back from disk. Usage errors exit 2 and
 * other failures exit 1, each with one line on standard error. Further tests cover refused names,
 * symbolic links in the target, duplicates, a full disk and the escaping of names in messages and
 * listings.
 */
#include "resources/PakArchive.h"

#include "TinyTmpfs.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarnwood {
namespace {

using test::FolderEntries;
using test::ReadFileBytes;
using test::TempDir;
using test::TinyTmpfs;
using test::WriteFileBytes;

// The tool is looked for under the folder given by the TARNWOOD_INSTALL_DIR macro.
const std::string toolPath = std::string(TARNWOOD_INSTALL_DIR) + "/tarnwood-pak";

struct ToolResult {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool with args after the program path, in workDir when one is given, and returns the
// status from Wait together with both captured streams.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& workDir = {})
{
    std::vector<std::string> argv = {toolPath};
    argv.insert(argv.end(), args.begin(), args.end());
    test::ChildProcess child(argv, {}, workDir);
    const int status = child.Wait(20000);
    return {status, child.Stdout(), child.Stderr()};
}

// True only for a single newline-terminated line. "x\n" passes, while "", "x" and "a\nb\n" fail
// because their first newline is not the last character.
bool IsOneLine(const std::string& text)
{
    return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(PakTool, CreateListExtractRoundTripBinaryFilesExactly)
{
    TempDir dir;
    std::string every;
    for (int i = 0; i < 256; ++i)
        every.push_back(static_cast<char>(i));
    const std::vector<std::pair<std::string, std::string>> files = {
        {"all-bytes.bin", every},
        {"line-ends.txt", std::string("a\r\nb\n\rc\n\n\r\r", 11)},
        {"empty", ""},
        {"sub/dir/nested.dat", std::string("\0\x0A\x0D\x1A\xFF", 5)},
    };
    std::vector<std::string> args = {"create", "out.pak"};
    std::string expectedListing;
    // Names are relative and the tool runs in dir, so they become entry names as written. The
    // listing is expected as size, tab and name, in the order given.
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
        WriteFileBytes(dir.File(name), bytes);
        args.push_back(name);
        expectedListing += std::to_string(bytes.size()) + "\t" + name + "\n";
    }

    const ToolResult created = RunTool(args, dir.Path().string());
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.err, "");

    const ToolResult listed = RunTool({"list", dir.File("out.pak")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, expectedListing);

    const std::string target = dir.File("unpacked");
    const ToolResult extracted = RunTool({"extract", dir.File("out.pak"), target});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadFileBytes(target + "/" + name), bytes) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(target + "/empty"));
}

TEST(PakTool, HelpAndBadUsage)
{
    const ToolResult help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tarnwood-pak list ARCHIVE\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    // Each of these must exit 2 with one line on stderr and nothing on stdout. They cover an
    // unknown command, missing or extra arguments, an empty target, and --help with an argument.
    const std::vector<std::vector<std::string>> misuses = {
        {},
        {"bogus"},
        {"list"},
        {"list", "a.pak", "b.pak"},
        {"extract", "a.pak"},
        {"extract", "a.pak", ""},
        {"create", "a.pak"},
        {"--help", "x"},
    };
    for (const auto& args : misuses) {
        const ToolResult result = RunTool(args);
        // A short label for failure messages: the first argument and the argument count.
        const std::string shown = args.empty() ? "(none)" : args[0] + " ... " + std::to_string(args.size());
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_TRUE(IsOneLine(result.err)) << shown << ": " << result.err;
        EXPECT_EQ(result.out, "") << shown;
    }
}

TEST(PakTool, FailuresNameTheFileAndExitOne)
{
    TempDir dir;
    // Count 1, then a name length of 3 and nothing else, so the file ends inside entry 0.
    WriteFileBytes(dir.File("cut.pak"), std::string("\x01\x00\x00\x00\x03", 5));
    WriteFileBytes(dir.File("input"), "data");
    // 128 bytes is one past the longest name AddEntry accepts.
    const std::string longName = std::string(128, 'n');
    WriteFileBytes(dir.File(longName), "data");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The create with a missing input and the create with a long name both target new.pak; the
    // check after the loop shows that neither leaves it behind.
    const std::vector<Case> cases = {
        {{"list", dir.File("missing.pak")}, dir.File("missing.pak") + ": cannot open archive"},
        {{"list", dir.File("cut.pak")}, dir.File("cut.pak") + ": corrupt archive"},
        {{"extract", dir.File("cut.pak"), dir.File("out")}, dir.File("cut.pak") + ": corrupt archive"},
        {{"create", dir.File("new.pak"), dir.File("input"), dir.File("absent")}, dir.File("absent") + ": cannot open"},
        {{"create", dir.File("new.pak"), longName}, "cannot add: the name is 128 bytes long"},
        {{"create", dir.File("no/folder/new.pak"), dir.File("input")}, dir.File("no/folder/new.pak") + ": cannot create"},
    };
    for (const Case& c : cases) {
        // Relative names such as longName resolve against dir because the tool runs there.
        const ToolResult result = RunTool(c.args, dir.Path().string());
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_TRUE(IsOneLine(result.err)) << result.err;
        EXPECT_EQ(result.err.rfind("tarnwood-pak: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.pak"))) << "no archive from a failed create";
}

TEST(PakTool, ExtractRefusesNamesLeavingTheFolderAndWritesTheRest)
{
    TempDir dir;
    PakArchive archive;
    // Unsafe names are stored as given; only extraction refuses them.
    ASSERT_EQ(archive.AddEntry("../outside", "bad", 3).Text(), "");
    ASSERT_EQ(archive.AddEntry("kept/inner", "good", 4).Text(), "");
    ASSERT_EQ(archive.AddEntry("/etc/absolute", "bad", 3).Text(), "");
    ASSERT_EQ(archive.Save(dir.File("mixed.pak")).Text(), "");

    const std::string target = dir.File("box");
    const ToolResult result = RunTool({"extract", dir.File("mixed.pak"), target});
    // Refused names make the exit status 1, yet the safe entry is still written.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("../outside: not extracted"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("/etc/absolute: not extracted"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("outside")));
    EXPECT_EQ(ReadFileBytes(target + "/kept/inner"), "good");
}

TEST(PakTool, CreateOverAnArchiveOnAFullDiskKeepsTheOldOne)
{
    TempDir dir;
    const std::string disk = dir.File("disk");
    TinyTmpfs tmpfs(disk, 64);
    if (!tmpfs.Mounted())
        GTEST_SKIP() << tmpfs.Problem();
    // The 200 KiB file is expected not to fit on the small tmpfs.
    WriteFileBytes(dir.File("small"), std::string(1000, 's'));
    WriteFileBytes(dir.File("large"), std::string(200 * 1024, 'L'));
    const std::string archive = disk + "/scene.pak";
    ASSERT_EQ(RunTool({"create", archive, "small"}, dir.Path().string()).status, 0);
    const std::string before = ReadFileBytes(archive);
    // 4 count bytes, 1 name-length byte, the 5 bytes of "small", 4 size bytes and 1000 data bytes.
    ASSERT_EQ(before.size(), 4 + 1 + 5 + 4 + 1000u);

    const ToolResult result = RunTool({"create", archive, "small", "large"}, dir.Path().string());
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsOneLine(result.err)) << result.err;
    EXPECT_NE(result.err.find(archive + ": cannot write: No space left on device"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(archive), before) << "the old archive is intact";
    EXPECT_EQ(FolderEntries(disk), std::vector<std::string>{"scene.pak"}) << "no temporary file is left";

    // With room again the same command replaces it.
    ASSERT_EQ(RunTool({"create", archive, "small", "small"}, dir.Path().string()).status, 0);
}

TEST(PakTool, ExtractNeverFollowsSymbolicLinksInTheTargetFolder)
{
    TempDir dir;
    const std::string target = dir.File("box");
    const std::string outside = dir.File("outside");
    std::filesystem::create_directories(target);
    std::filesystem::create_directories(outside + "/folder");
    WriteFileBytes(outside + "/file", "precious");
    // Four links point outside box: to a folder, to a file, to a path that does not exist yet,
    // and, one level down inside real, to the folder again.
    std::filesystem::create_directory_symlink(outside + "/folder", target + "/folderlink");
    std::filesystem::create_symlink(outside + "/file", target + "/filelink");
    std::filesystem::create_symlink(outside + "/created", target + "/dangling");
    std::filesystem::create_directories(target + "/real");
    std::filesystem::create_directory_symlink(outside + "/folder", target + "/real/deeper");

    PakArchive archive;
    // Each name would reach outside box through a link: the folder link, the file link, the
    // dangling link, the link one folder down, or ".." after the folder link.
    const std::vector<std::string> refused = {"folderlink/planted", "filelink", "dangling", "real/deeper/x/y",
                                              "./folderlink/../../outside-by-dots"};
    for (const std::string& name : refused)
        ASSERT_EQ(archive.AddEntry(name, "evil", 4).Text(), "") << name;
    ASSERT_EQ(archive.AddEntry("real/kept", "good", 4).Text(), "");
    ASSERT_EQ(archive.Save(dir.File("links.pak")).Text(), "");

    const ToolResult result = RunTool({"extract", dir.File("links.pak"), target});
    EXPECT_EQ(result.status, 1);
    for (const std::string& name : refused)
        EXPECT_NE(result.err.find(target + "/" + name + ": "), std::string::npos) << name << "\n" << result.err;
    EXPECT_NE(result.err.find("symbolic link"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(outside + "/file"), "precious");
    EXPECT_TRUE(std::filesystem::is_empty(outside + "/folder"));
    // symlink_status checks the path itself, so nothing was created where dangling points.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside + "/created")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("outside-by-dots")));
    EXPECT_TRUE(std::filesystem::is_symlink(target + "/filelink")) << "the link itself is left alone";
    EXPECT_EQ(ReadFileBytes(target + "/real/kept"), "good");
}

TEST(PakTool, TheFirstOfTwoEntriesOfOneNameIsKeptWithAWarning)
{
    TempDir dir;
    PakArchive archive;
    ASSERT_EQ(archive.AddEntry("leaf", "first", 5).Text(), "");
    ASSERT_EQ(archive.AddEntry("other", "o", 1).Text(), "");
    ASSERT_EQ(archive.AddEntry("leaf", "second", 6).Text(), "");
    // "./leaf" names the same file as "leaf", so it is refused like the second "leaf".
    ASSERT_EQ(archive.AddEntry("./leaf", "third", 5).Text(), "");
    ASSERT_EQ(archive.Save(dir.File("dup.pak")).Text(), "");

    const std::string target = dir.File("out");
    const ToolResult extracted = RunTool({"extract", dir.File("dup.pak"), target});
    // Duplicates only warn, so the exit status stays 0.
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(ReadFileBytes(target + "/leaf"), "first");
    EXPECT_EQ(ReadFileBytes(target + "/other"), "o");
    EXPECT_NE(extracted.err.find("tarnwood-pak: warning: " + target + "/leaf: not extracted: an earlier entry"), std::string::npos)
        << extracted.err;
    EXPECT_NE(extracted.err.find(target + "/./leaf: not extracted"), std::string::npos) << extracted.err;

    // A file named twice on the command line becomes one entry.
    WriteFileBytes(dir.File("a"), "A");
    const ToolResult created = RunTool({"create", "twice.pak", "a", "a"}, dir.Path().string());
    EXPECT_EQ(created.status, 0) << created.err;
    // The warning goes to stderr while the exit status stays 0.
    EXPECT_EQ(created.err, "tarnwood-pak: warning: a: given more than once; added only the first time\n");
    EXPECT_EQ(RunTool({"list", dir.File("twice.pak")}).out, "1\ta\n");
}

TEST(PakTool, NamesAreEscapedInMessagesAndListings)
{
    TempDir dir;
    PakArchive archive;
    // The literal is split after \x9b because a hex escape would otherwise also take the digits 3
    // and 1. The name holds a newline, an escape sequence, the lone byte 0x9b and a backslash.
    const std::string sneaky = "a\nfake: line\x1b[2J\x9b"
                               "31m\\";
    ASSERT_EQ(archive.AddEntry("/" + sneaky, "x", 1).Text(), "");
    ASSERT_EQ(archive.AddEntry("caf\xc3\xa9\t", "y", 1).Text(), "");
    ASSERT_EQ(archive.Save(dir.File("names.pak")).Text(), "");
    // Expected escaping: the newline as \n, ESC and the lone 0x9b byte as \x1b and \x9b, and the
    // backslash doubled. The UTF-8 é in the other name is left as it is.
    const std::string shown = "a\\nfake: line\\x1b[2J\\x9b31m\\\\";

    const ToolResult listed = RunTool({"list", dir.File("names.pak")});
    EXPECT_EQ(listed.status, 0);
    // The tab in the second name is shown as \t, so each listing line holds only the one tab
    // between size and name.
    EXPECT_EQ(listed.out, "1\t/" + shown + "\n1\tcaf\xc3\xa9\\t\n");

    const ToolResult extracted = RunTool({"extract", dir.File("names.pak"), dir.File("out")});
    EXPECT_EQ(extracted.status, 1);
    EXPECT_TRUE(IsOneLine(extracted.err)) << extracted.err;
    // The target and the absolute name are joined with "/", which gives "//" before the escaped
    // name.
    EXPECT_NE(extracted.err.find("//" + shown + ": not extracted: the entry name is an absolute path"), std::string::npos)
        << extracted.err;
    EXPECT_EQ(extracted.err.find('\x1b'), std::string::npos);
    // The second name, tab included, is written under its raw bytes; escaping applies only to the
    // text shown.
    EXPECT_EQ(ReadFileBytes(dir.File("out/caf\xc3\xa9\t")), "y");
}

}
}
