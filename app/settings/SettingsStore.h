#pragma once

#include "app/settings/Settings.h"
#include "app/settings/SettingsWriter.h"
#include "platform/Result.h"

#include <functional>
#include <string>

namespace tarnwood {

// The two settings files that concern a user: their own, which wins when it
// exists, and the machine-wide one, which applies to every user who has none.
struct SettingsLocations {
    std::string user;
    std::string machine;

    // The current user's files (UserSettingsFilePath, and MachineSettingsFilePath
    // without creating its folder).
    static SettingsLocations ForThisUser();
    // The file whose settings apply: see EffectiveSettingsFile.
    std::string Effective() const { return EffectiveSettingsFile(user, machine); }
    // Whether the user's own file decides what the player shows them: it is
    // there and can be read (the player passes over one it cannot read, and
    // the machine-wide settings apply then).
    bool OwnFileApplies() const;
};

// Which of the two files a change goes to.
enum class SettingsScope { User, Machine };

// How long a change waits for another program's change to the same folder.
inline constexpr int kSettingsLockTimeoutMs = 10000;

// The settings file of `scope`, by the name the programs know it by.
const std::string& TargetFile(const SettingsLocations& locations, SettingsScope scope);

// The file that a change in `scope` actually writes: TargetFile, or, when
// that is a symbolic link (as dotfile managers keep them), the file at the
// end of its links (see FollowLinks), so that the link stays a link and keeps
// naming the settings. Fails, in the words of SettingsWriter.h, when there is
// no user file at all ($HOME is not set), or as FollowLinks fails: a loop of
// links (ELOOP), or a link into a folder that does not exist (ENOENT), which
// is not made for it.
Result<std::string> WrittenFile(const SettingsLocations& locations, SettingsScope scope);

// What a change in `scope` starts from, so that the fields it leaves alone
// keep the values that apply now: for the user the settings in effect (their
// own file, else the machine-wide file, else the defaults); for the machine
// the machine-wide file, else the defaults. Fails when that file is there but
// cannot be read: a change started from the defaults instead would silently
// drop its settings. That problem names the file and says what to do about
// it; it carries no errno, as it needs no advice for one.
Result<Settings> StartingSettings(const SettingsLocations& locations, SettingsScope scope);

// One read-modify-write of the WrittenFile of `scope`, under the lock of the
// folder that holds it, so that changes made through a link and through the
// file's own name wait for each other: reads StartingSettings, lets `change`
// alter them and writes the result, which it returns. On failure (also when
// StartingSettings fails) nothing is changed; the problem is
// StartingSettings', WrittenFile's or one of SettingsWriter.h. When neither
// can be had (a loop of links), it is StartingSettings'.
Result<Settings> ChangeSettings(const SettingsLocations& locations, SettingsScope scope,
                                const std::function<void(Settings&)>& change);

// Back to the defaults, under the lock of WrittenFile's folder: for the user
// their own file is removed, so that the machine-wide settings apply again;
// for the machine the machine-wide file is written with the defaults. Behind
// a symbolic link the link's target is removed or written and the link is
// kept (a link that dangles is no file of the user's own). Having no file of
// one's own to remove is no failure. Fails as WrittenFile or the writer,
// without reading the file first: a file that cannot be read is replaced
// or removed all the same, unless it is a loop of links, which is refused.
Problem ResetSettings(const SettingsLocations& locations, SettingsScope scope);

// Whether this process may write the machine-wide file: the file when it
// exists, else the nearest existing folder on its way, is writable (behind
// a symbolic link, the link's target and its folders).
bool MachineSettingsWritable(const SettingsLocations& locations);

// A few lines, without a program prefix, that say which file could not be
// written (or read first), what exactly failed and what the user can do
// about it, ending with "Nothing was changed." `problem` is one that a
// change of `path` in `scope` failed with; the advice follows its errno and,
// when `path` is a symbolic link, names the folder of its target.
// Advice to run the settings program names it `configName`, as it is invoked.
std::string DescribeWriteFailure(const std::string& path, SettingsScope scope, const Problem& problem,
                                 const std::string& configName);

}
