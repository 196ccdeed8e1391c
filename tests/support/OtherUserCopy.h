#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tarnwood::test {

// The start of a command line that runs the rest as `nobody` (group nogroup,
// no supplementary groups). Only root may use it.
std::vector<std::string> AsNobody();

// What a test runs as another user must be readable by that user, and the
// build tree need not be: a clone may sit in a folder that only its owner
// can enter (/root is mode 700). This holds copies of some of the built
// install folder's files, and of the sanitizer suppression files that this
// process's ASAN_OPTIONS and LSAN_OPTIONS name, in a fresh temporary folder
// that every user may read; removed with the object. A program copied here
// takes this folder for its install directory, as it would its own.
class OtherUserCopy {
public:
    // Copies `names` (files of TARNWOOD_INSTALL_DIR, such as "Tarnwood" and
    // "main.pak") with their modes, readable by all. Throws
    // std::runtime_error naming the file when a copy fails.
    explicit OtherUserCopy(const std::vector<std::string>& names);

    const std::filesystem::path& Folder() const { return dir.Path(); }
    // The copy of `name`.
    std::string File(const std::string& name) const { return dir.File(name); }
    // ASAN_OPTIONS and LSAN_OPTIONS as this process has them, with each
    // suppressions file replaced by its copy; only the variables that are set.
    const std::vector<std::pair<std::string, std::string>>& SanitizerOptions() const { return sanitizerOptions; }
    // The same as "NAME=value" words, for env(1).
    std::vector<std::string> SanitizerWords() const;

    // Empty when `nobody` can run the copy of `program` and read every other
    // copy; otherwise one line saying what that user cannot reach and why
    // (a folder on the way is closed to that user: the temporary folder, or
    // the root directory itself in a chroot of mode 700). Needs root.
    std::string ProblemForNobody(const std::string& program) const;

private:
    TempDir dir;
    std::vector<std::string> copied;
    std::vector<std::pair<std::string, std::string>> sanitizerOptions;
};

}
