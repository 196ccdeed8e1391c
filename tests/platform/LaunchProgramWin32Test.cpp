#include "platform/LaunchProgram.h"

#include "platform/PathText.h"
#include "platform/RegistryString.h"
#include "support/LaunchProbeWin32.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

namespace tarnwood {
namespace {

using test::LaunchProbe;

pid_t startedProgram = 0;

// With the wait flag the program has ended when StartProgram returns, with
// its exit code in hand, and it saw what a launched program must see: its
// own quoted path as its whole command line, the folder of its file as
// working directory and this process's environment.
TEST(StartProgram, WaitsForProgramThatSeesOnlyItsPathFolderAndEnvironment)
{
    LaunchProbe probe;
    probe.ExitWith(7);
    _putenv_s("TARNWOOD_LAUNCH_MARK", "inherited");
    int exitCode = -1;
    startedProgram = 0;
    const Problem notStarted = StartProgram(
        LaunchProbe::Path(), true, [](pid_t program) { startedProgram = program; }, &exitCode);
    _putenv_s("TARNWOOD_LAUNCH_MARK", "");

    EXPECT_EQ(notStarted.Text(), "");
    EXPECT_EQ(exitCode, 7);
    auto record = probe.Record();
    EXPECT_EQ(record["cwd"], FolderOf(LaunchProbe::Path()));
    EXPECT_EQ(record["commandLine"], "\"" + LaunchProbe::Path() + "\"");
    EXPECT_EQ(record["mark"], "inherited");
    EXPECT_EQ(record["pid"], std::to_string(startedProgram));
}

// Without the wait flag StartProgram returns while the program still runs.
TEST(StartProgram, ReturnsWhileProgramRuns)
{
    LaunchProbe probe;
    probe.HoldUntilReleased();
    ASSERT_EQ(StartProgram(LaunchProbe::Path(), false).Text(), "");
    ASSERT_TRUE(probe.WaitForRecord(20000));
    const DWORD pid = std::strtoul(probe.Record()["pid"].c_str(), nullptr, 10);
    HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(WaitForSingleObject(program, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program should still run";
    probe.Release();
    EXPECT_EQ(WaitForSingleObject(program, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(program);
}

// Every way the program can fail to start reaches the caller as a problem
// that names the program and keeps the errno that stands for the reason.
TEST(StartProgram, ReportsTheReasonWithItsErrno)
{
    test::TempDir dir;
    test::WriteFileBytes(dir.File("no-format.exe"), std::string("MZ garbage", 10));
    std::filesystem::create_directory(dir.File("a-folder"));
    const std::pair<std::string, int> cases[] = {
        {dir.File("missing.exe"), ENOENT},
        {dir.File("missing-folder\\program.exe"), ENOENT},
        {dir.File("no-format.exe"), ENOEXEC},
        {dir.File("a-folder"), EACCES},
    };
    for (const bool wait : {false, true}) {
        for (const auto& [path, reason] : cases) {
            const Problem problem = StartProgram(path, wait);
            EXPECT_EQ(problem.Error(), reason) << problem.Text();
            EXPECT_EQ(problem.Text(), "could not start " + path + ": " + std::strerror(reason));
        }
    }
}

// The host's program names are the files' own names on Windows.
TEST(LaunchProgram, StartsTheNamedFileOfTheInstallDirectory)
{
    EXPECT_EQ(ProgramFileName("Tarnwood.exe"), "Tarnwood.exe");
    EXPECT_EQ(LaunchProgramPath("config.exe"), InstallDirectory().Text() + "config.exe");
}

}
}
