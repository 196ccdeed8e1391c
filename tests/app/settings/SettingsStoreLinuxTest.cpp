#include "app/settings/SettingsStore.h"

#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace tarnwood {
namespace {

using test::TempDir;

// Behind a symbolic link, the advice for a failed write names the folder
// that the new file is made in, the one the link leads into, and not the
// link's own folder, where nothing is written.
TEST(SettingsStore, WriteFailureAdviceNamesTheFolderALinkLeadsInto)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "own");
    std::filesystem::create_directories(dir.Path() / "dotfiles");
    const std::string link = dir.File("own/velquist_Tarnwood_cfg");
    std::filesystem::create_symlink("../dotfiles/settings", link);
    const std::string dotfiles = std::filesystem::canonical(dir.Path() / "dotfiles").string();
    const std::string linked = link + " is a symbolic link to " + dotfiles + "/settings";
    struct Case {
        SettingsScope scope;
        int error;
        std::string advice;
    };
    const Case cases[] = {
        {SettingsScope::User, EACCES,
         linked + ", so your new settings are written in " + dotfiles + ". Make that folder writable for you"},
        {SettingsScope::Machine, EACCES,
         linked + ", so the new settings are written in " + dotfiles + ". Run config --system as someone who may"},
        {SettingsScope::User, ENOSPC, "The disk that holds " + dotfiles + " is full"},
        {SettingsScope::Machine, EROFS, "The folder " + dotfiles + " is on a file system that is mounted read-only"},
    };
    for (const Case& c : cases) {
        const std::string text = DescribeWriteFailure(link, c.scope, Problem("cannot write", c.error), "config");
        EXPECT_NE(text.find(c.advice), std::string::npos) << text;
        EXPECT_EQ(text.find(dir.File("own") + "."), std::string::npos) << text;
        EXPECT_EQ(text.find(dir.File("own") + " "), std::string::npos) << text;
    }
}

}
}
