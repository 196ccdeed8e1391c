#pragma once

#include "platform/Problem.h"

#include <optional>
#include <string>

namespace tarnwood {

// One string value of the machine-wide configuration, read at construction.
// On Windows it is the registry value `valueName` under the key `subKey` of
// HKEY_LOCAL_MACHINE, a text (REG_SZ or REG_EXPAND_SZ, not expanded) up to
// its first NUL. On Linux a value "Name" under key "Software\Org\App\Section"
// lives in the INI file `Org/App.conf`, section `[Section]`, key `Name`,
// found in the first of the XDG system configuration directories
// ($XDG_CONFIG_DIRS, colon-separated, default /etc/xdg) that holds a regular
// file readable by this process. A missing key, value, file or section
// leaves the object without a value and is not reported; a value that is
// there but cannot be read (no access, a value that is not a text; on Linux
// a folder, FIFO or device in the file's place, passed over without ever
// waiting for it) leaves it without one too, and is named in Unreadable().
class RegistryString {
public:
    RegistryString(const std::string& subKey, const std::string& valueName);

    bool HasValue() const { return value.has_value(); }
    // The value text; empty when there is none.
    std::string Text() const { return value.value_or(std::string()); }
    // The value text followed directly by `fileName`.
    std::string Join(const std::string& fileName) const { return Text() + fileName; }
    // One line naming the first value or file that was there but could not
    // be read, and why; empty when there was none.
    const Problem& Unreadable() const { return unreadable; }

protected:
    std::optional<std::string> value;
    Problem unreadable;
};

// The install directory: the value "Path" under "Software\Velquist\Tarnwood\Settings".
// Its text always ends with a path separator ('/' is added on Linux, '\' on
// Windows, when the value has none), since file names are appended to it
// directly. Without a configured value (or with an empty one) it is the
// folder of the running executable, so a freshly built install directory
// runs with no set-up at all. When a value or file that would name it cannot
// be read, one line on stderr says so, once, unless
// HoldBackInstallDirectoryProblem came first.
const RegistryString& InstallDirectory();

// For a process whose child reads the install directory the same way and
// says so itself: from now on InstallDirectory() leaves that line unwritten,
// and only WriteInstallDirectoryProblem writes it (for when the child never
// ran). Call before the first InstallDirectory().
void HoldBackInstallDirectoryProblem();

// Writes the line about a value or file that would name the install
// directory and cannot be read, unless it has been written already; nothing when there
// was no such file.
void WriteInstallDirectoryProblem();

// Linux only, where the machine-wide configuration lives in files: the first
// of the XDG system configuration directories ($XDG_CONFIG_DIRS, default
// /etc/xdg), as written there.
std::string FirstConfigDirectory();

}
