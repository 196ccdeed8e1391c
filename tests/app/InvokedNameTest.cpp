#include "app/runtime/InvokedName.h"

#include "platform/ExecutableFile.h"
#include "platform/LaunchProgram.h"
#include "platform/PathText.h"

#include <gtest/gtest.h>

namespace tarnwood {
namespace {

TEST(InvokedName, TheProgramFileNameOrTheFallback)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "fallback"},  {"", "fallback"}, {"dir/", "fallback"}, {"/usr/games/Tarnwood", "Tarnwood"},
        {"./config", "config"},
    };
    for (const auto& [argv0, name] : cases)
        EXPECT_EQ(InvokedName(argv0, "fallback"), name) << (argv0 != nullptr ? argv0 : "null");

    // config as this platform stores and starts it (on Windows the
    // full path to config.exe) is named "config" in its messages.
    const std::string installed = JoinPath(ExecutableFolder(), ProgramFileName("config.exe"));
    EXPECT_EQ(InvokedName(installed.c_str(), "fallback"), "config") << installed;
}

}
}
