#include "app/settings/SettingsWriter.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace tarnwood {
namespace {

using test::FileSizeLimit;
using test::FolderEntries;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// No further file can be opened while the object lives (EMFILE).
class NoMoreFiles {
public:
    NoMoreFiles()
    {
        getrlimit(RLIMIT_NOFILE, &saved);
        const int lowestFree = dup(0);
        close(lowestFree);
        const rlimit limited{static_cast<rlim_t>(lowestFree), saved.rlim_max};
        setrlimit(RLIMIT_NOFILE, &limited);
    }
    ~NoMoreFiles() { setrlimit(RLIMIT_NOFILE, &saved); }
    NoMoreFiles(const NoMoreFiles&) = delete;
    NoMoreFiles& operator=(const NoMoreFiles&) = delete;

private:
    rlimit saved{};
};

// A failed write names the file and the step that failed, with the system's
// reason and its errno, and keeps the old file whole with nothing left
// beside it.
TEST(SettingsWriter, AFailedWriteNamesItsStepAndKeepsTheOldFile)
{
    enum class Trouble { NoMoreFiles, DiskTakesNoMore, FolderInTheWay };
    struct Case {
        Trouble trouble;
        // The step is these words followed by the folder, or by the file.
        const char* step;
        bool namesTheFile;
        int error;
    };
    const Case cases[] = {
        {Trouble::NoMoreFiles, "create a temporary file in ", false, EMFILE},
        {Trouble::DiskTakesNoMore, "write the new settings in ", false, EFBIG},
        {Trouble::FolderInTheWay, "put the new file in place of ", true, EISDIR},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("velquist_Tarnwood_cfg");
        const std::string step = c.step + (c.namesTheFile ? path : dir.Path().string());
        SCOPED_TRACE(step);
        if (c.trouble == Trouble::FolderInTheWay)
            std::filesystem::create_directories(path + "/inside");
        else
            WriteFileBytes(path, "old settings");

        Problem failure;
        {
            std::optional<NoMoreFiles> noMoreFiles;
            std::optional<FileSizeLimit> limit;
            if (c.trouble == Trouble::NoMoreFiles)
                noMoreFiles.emplace();
            if (c.trouble == Trouble::DiskTakesNoMore)
                limit.emplace(0);
            failure = WriteSettingsFile(path, Settings());
        }
        EXPECT_EQ(failure.Text(),
                  "cannot write the settings file " + path + ": could not " + step + ": " + std::strerror(c.error));
        EXPECT_EQ(failure.Error(), c.error);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"velquist_Tarnwood_cfg"})
            << "a temporary file was left behind";
        if (c.trouble != Trouble::FolderInTheWay)
            EXPECT_EQ(ReadFileBytes(path), "old settings");
    }
}

}
}
