/*
 * Tests on Linux how the settings file is found and read. XDG_CONFIG_HOME and the first entry of
 * XDG_CONFIG_DIRS give the user and machine-wide paths. LoadSettingsInEffect prefers the user's
 * file, then the machine file, then the defaults, and reports each existing but unreadable file in
 * passedOver. ScopedEnvironment changes variables for one scope and restores them when destroyed,
 * so each case leaves the process environment as it found it.
 */
#include "app/settings/Settings.h"

#include "SettingsFileBytes.h"
#include "platform/AppDataFolder.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace tarnwood {
namespace {

using test::File;

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    // Records the variable's current value before changing it. A null value unsets the variable
    // instead of setting it.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The getenv pointer may be overwritten by the setenv below, so its text is copied into a
        // std::string now. An unset variable is recorded as nullopt.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Restores in reverse order so a name set twice ends at its value from before the first
        // Set. For example, Set("A","1") then Set("A","2") saves the original value and then "1";
        // going backwards restores "1" and then the original.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    // Name and earlier value pairs, in the order Set was called. nullopt means the variable was
    // unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The scene reads the user's own file when it exists, else the machine-wide
// one, else the defaults.
TEST(SettingsFile, UsersOwnFileWinsAndAMissingOneFallsBackToTheMachineWideFile)
{
    test::TempDir dir;
    const std::string home = dir.File("home");
    const std::string machine = dir.File("machine");
    ScopedEnvironment env;
    env.Set("XDG_CONFIG_HOME", home.c_str());
    env.Set("XDG_CONFIG_DIRS", (machine + ":" + dir.File("second")).c_str());
    const std::string userFile = home + "/velquist_Tarnwood_cfg";
    const std::string machineFile = machine + "/velquist_Tarnwood_cfg";
    EXPECT_EQ(UserSettingsFilePath(), userFile);
    EXPECT_EQ(MachineSettingsFilePath(), machineFile);

    std::size_t passedOver = 0;
    // Each call reloads both files from disk, so every check sees the files as they are at that
    // moment.
    const auto inEffect = [&] {
        const SettingsInEffect loaded = LoadSettingsInEffect(UserSettingsFilePath(), MachineSettingsFilePath());
        passedOver += loaded.passedOver.size();
        return loaded.settings;
    };
    // With neither file present, changes are still aimed at the machine file, and loading gives
    // plain defaults.
    EXPECT_EQ(EffectiveSettingsFile(userFile, machineFile), machineFile) << "neither file exists yet";
    EXPECT_EQ(inEffect(), Settings());
    EXPECT_FALSE(std::filesystem::exists(machine)) << "looking for the files creates no folder";

    std::filesystem::create_directories(machine);
    test::WriteFileBytes(machineFile, File(1, "", "", 1, 3, std::string("\x01\x00\x00\x00\x00\x00\x00", 7)));
    EXPECT_EQ(EffectiveSettingsFile(userFile, machineFile), machineFile);
    EXPECT_EQ(inEffect().displayMode, 3);
    EXPECT_FALSE(std::filesystem::exists(home)) << "reading never creates the user's folder";

    std::filesystem::create_directories(home);
    // Once the user's file exists, its values replace the machine file's: mode 9 instead of 3.
    test::WriteFileBytes(userFile, File(1, "", "", 0, 9, std::string("\x00\x01\x01\x00\x01\x01\x01", 7)));
    EXPECT_EQ(EffectiveSettingsFile(userFile, machineFile), userFile);
    const Settings own = inEffect();
    EXPECT_EQ(own.displayMode, 9);
    EXPECT_EQ(own.analogClock, 1);
    EXPECT_EQ(own.showFrameRate, 0);

    // Removing the user's file makes the machine file effective again.
    std::filesystem::remove(userFile);
    EXPECT_EQ(EffectiveSettingsFile(userFile, machineFile), machineFile);
    EXPECT_EQ(passedOver, 0u) << "files that are there and readable, or missing, are not reported";
}

// Turns problems into their texts so a whole list of reports can be compared with one EXPECT_EQ.
std::vector<std::string> Texts(const std::vector<Problem>& problems)
{
    std::vector<std::string> texts;
    for (const Problem& problem : problems)
        texts.push_back(problem.Text());
    return texts;
}

// A file in the way that cannot be read is named in one line and passed over
// for the next one, never waited for.
TEST(SettingsFile, FileThatCannotBeReadIsNamedAndPassedOverForTheNext)
{
    test::TempDir dir;
    const std::string user = dir.File("user");
    const std::string machine = dir.File("machine");
    const std::string machineBytes = File(1, "", "", 0, 3, std::string("\x01\x00\x00\x00\x00\x00\x00", 7));
    // Each obstacle makes a path exist without being a readable regular file. The reason is the
    // text the report must show after the path.
    struct Obstacle {
        const char* name;
        const char* reason;
        std::function<void(const std::string&)> make;
    };
    // The self-link names its own file name, so resolving it loops and the system's too-many-links
    // error is expected.
    const Obstacle obstacles[] = {
        {"FIFO", "not a regular file", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"folder", "not a regular file", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"link to /dev/zero", "not a regular file",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"link to itself", "Too many levels of symbolic links",
         [](const std::string& path) { std::filesystem::create_symlink(std::filesystem::path(path).filename(), path); }},
    };
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        const std::string reason = obstacle.reason;
        // remove_all is needed because an obstacle from the previous round may be a folder.
        std::filesystem::remove_all(user);
        std::filesystem::remove_all(machine);
        obstacle.make(user);
        test::WriteFileBytes(machine, machineBytes);
        // The user's file is there, if unreadable: changes go nowhere else.
        EXPECT_EQ(EffectiveSettingsFile(user, machine), user);
        // The machine file's mode 3 applies, and exactly one line reports the user file being
        // passed over.
        const SettingsInEffect machineApplies = LoadSettingsInEffect(user, machine);
        EXPECT_EQ(machineApplies.settings.displayMode, 3);
        EXPECT_EQ(Texts(machineApplies.passedOver),
                  std::vector<std::string>{"cannot read the settings file " + user + ": " + reason
                                           + "; the settings in " + machine + " apply"});

        std::filesystem::remove(machine);
        // With both paths blocked, two reports come back in user-then-machine order, and each says
        // the defaults apply.
        obstacle.make(machine);
        const SettingsInEffect defaultsApply = LoadSettingsInEffect(user, machine);
        EXPECT_EQ(defaultsApply.settings, Settings());
        EXPECT_EQ(Texts(defaultsApply.passedOver),
                  (std::vector<std::string>{
                      "cannot read the settings file " + user + ": " + reason + "; the defaults apply",
                      "cannot read the settings file " + machine + ": " + reason + "; the defaults apply"}));
        // An unreadable file counts as existing, unlike a missing one, whose exists and Unreadable
        // are both false.
        EXPECT_TRUE(ReadSettingsFile(user).Unreadable());
        EXPECT_TRUE(ReadSettingsFile(user).exists);
    }
}

TEST(SettingsFile, UserFolderFollowsTheXdgRules)
{
    struct Case {
        const char* configHome;
        const char* home;
        const char* folder;
    };
    // Trailing slashes are dropped. An unset, empty or relative XDG_CONFIG_HOME falls back to HOME
    // plus "/.config". A HOME of "/" gives "/.config", not "//.config".
    const Case cases[] = {
        {"/cfg/home", "/home/ann", "/cfg/home"},
        {"/cfg/home//", "/home/ann", "/cfg/home"},
        {nullptr, "/home/ann", "/home/ann/.config"},
        {"", "/home/ann/", "/home/ann/.config"},
        {"relative/path", "/home/ann", "/home/ann/.config"},
        {nullptr, "/", "/.config"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env;
        env.Set("XDG_CONFIG_HOME", c.configHome);
        env.Set("HOME", c.home);
        EXPECT_EQ(UserAppDataFolder(), c.folder) << (c.configHome ? c.configHome : "(unset)") << " " << c.home;
        EXPECT_EQ(UserSettingsFilePath(), std::string(c.folder) + "/velquist_Tarnwood_cfg");
    }
    // With both variables unset, the folder must still be non-empty.
    ScopedEnvironment env;
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("HOME", nullptr);
    EXPECT_FALSE(UserAppDataFolder().empty()) << "the account's home folder stands in for $HOME";
}

}
}
