#pragma once

#include "app/settings/Settings.h"
#include "platform/Problem.h"
#include <memory>
#include <string>

namespace tarnwood {

// The settings file's bytes for `settings` in layout 1: marker 1, two empty
// reserved texts, then the fixed part with every setting at its position in
// kSettingFields and the reserved number 0, little-endian; 28 bytes.
std::string EncodeSettings(const Settings& settings);

// How the functions below fail: "cannot write the settings file PATH: could
// not STEP: REASON", where STEP names the step that failed (for example
// "create a temporary file in /etc/xdg"), with the errno of that step.

// Replaces the file at `path` with EncodeSettings(settings), creating its
// folder first when missing. The bytes go to a temporary file in the same
// folder, which is renamed over `path` only once it is complete and flushed,
// so readers see the old file or the new one, never a part. A symbolic link
// at `path` is replaced, not written through: to keep a link, pass the file
// it leads to (WrittenFile in SettingsStore.h). The file is readable by every
// user (mode 0644). On failure leaves any existing file untouched and
// removes the temporary file.
Problem WriteSettingsFile(const std::string& path, const Settings& settings);

// Removes the file at `path` (a symbolic link there itself, not its
// target); a file that is already missing is no failure.
Problem RemoveSettingsFile(const std::string& path);

// The failure of `step` in a change to the settings file at `path`, with the
// errno `error`, in the words above.
Problem SettingsWriteProblem(const std::string& path, const std::string& step, int error);

// An exclusive lock on the folder that holds a settings file, so that one
// program's read-modify-write of the file is never interleaved with
// another's: without it, two changes made at the same moment would both
// read the old file, and the later rename would drop the earlier change.
// The lock is taken on the folder itself (on Windows, which cannot lock a
// folder, on a named mutex of the system's that stands for the folder), so no
// lock file is left behind; it is released when the object goes (or when the
// process ends).
class SettingsFolderLock {
public:
    SettingsFolderLock() = default;
    SettingsFolderLock(const SettingsFolderLock&) = delete;
    SettingsFolderLock& operator=(const SettingsFolderLock&) = delete;

    // Creates the folder of `path` when it is missing and waits up to
    // `timeoutMs` milliseconds for the lock. A symbolic link at `path` is not
    // followed: the caller passes the file it writes. Fails with EWOULDBLOCK
    // when another program held the lock all that time.
    Problem Acquire(const std::string& path, int timeoutMs);

private:
    // One attempt: no problem when the lock of `folder` is now held, a
    // problem with EWOULDBLOCK when another program holds it.
    Problem TryLock(const std::string& path, const std::string& folder);

    // What holds the lock while it lives: the open folder, or the mutex.
    std::shared_ptr<void> held;
};

}
