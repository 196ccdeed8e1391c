/*
 * Copies installed files, and the suppression files that the sanitizer variables name, into a
 * temporary folder that other users may enter, and checks by running a shell as `nobody` that
 * those copies can be reached. The constructor records in `copied` each name it places in the
 * folder, and ProblemForNobody tests exactly that list. AsNobody supplies the command prefix for
 * that check and for tests that start programs as that user.
 */
#include "OtherUserCopy.h"

#include "ChildProcess.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace tarnwood::test {

namespace fs = std::filesystem;

std::vector<std::string> AsNobody()
{
    return {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
}

namespace {

// Mode 0755: the owner keeps full access, and everyone else may list and enter the folder.
const fs::perms kReadableFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
    | fs::perms::others_read | fs::perms::others_exec;

void CopyReadable(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    // copy_file carries the source's mode over, and the add below only widens it to read for all,
    // so a copied program keeps its execute bits.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::permissions(to, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::add, error);
    if (error)
        throw std::runtime_error("cannot copy " + from.string() + " to " + to.string() + ": " + error.message());
}

// `options` ("a=1:suppressions=/x/asan.supp:b=2") with the suppressions file
// copied into `folder` under `copyName` and named there.
std::string WithCopiedSuppressions(const std::string& options, const fs::path& folder, const std::string& copyName)
{
    const std::string key = "suppressions=";
    std::string result;
    std::string::size_type start = 0;
    for (;;) {
        // find gives npos after the last option, and min turns that into the string's end, so the
        // last option, or an empty string, goes through the same steps.
        const std::string::size_type end = std::min(options.find(':', start), options.size());
        std::string option = options.substr(start, end - start);
        // A prefix test: "a=1:suppressions=/x/asan.supp:b=2" has its middle option copied into
        // `folder` and rewritten to name the copy, while the others pass unchanged.
        if (option.rfind(key, 0) == 0) {
            CopyReadable(option.substr(key.size()), folder / copyName);
            option = key + (folder / copyName).string();
        }
        result += option;
        if (end == options.size())
            return result;
        result += ':';
        start = end + 1;
    }
}

}

OtherUserCopy::OtherUserCopy(const std::vector<std::string>& names)
{
    // TempDir makes its folder for the owner only, so it is opened to others before it is filled.
    fs::permissions(dir.Path(), kReadableFolder);
    for (const std::string& name : names) {
        CopyReadable(fs::path(TARNWOOD_INSTALL_DIR) / name, dir.Path() / name);
        copied.push_back(name);
    }
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr)
            continue;
        const std::string copyName = std::string(variable) == "ASAN_OPTIONS" ? "asan.supp" : "lsan.supp";
        sanitizerOptions.emplace_back(variable, WithCopiedSuppressions(value, dir.Path(), copyName));
        // The copy exists only when the options named a suppressions file, and only then does
        // ProblemForNobody check it.
        if (fs::exists(dir.Path() / copyName))
            copied.push_back(copyName);
    }
}

std::vector<std::string> OtherUserCopy::SanitizerWords() const
{
    std::vector<std::string> words;
    for (const auto& [name, value] : sanitizerOptions)
        words.push_back(name + "=" + value);
    return words;
}

std::string OtherUserCopy::ProblemForNobody(const std::string& program) const
{
    std::string command;
    for (const std::string& word : AsNobody())
        command += word + " ";
    // As nobody, $0 is the program, which must be executable, and each later word is a copied
    // file, which must be readable; the first one that fails exits 1.
    command += "/bin/sh -c 'test -x \"$0\" && for f; do test -r \"$f\" || exit 1; done' '" + File(program) + "'";
    for (const std::string& name : copied)
        command += " '" + File(name) + "'";
    if (RunShell(command + " 2>/dev/null") == 0)
        return {};
    return "user nobody cannot run " + File(program) + " or read the files beside it: every folder on the way, "
        + Folder().parent_path().string() + " (TMPDIR) and those above it up to /, must be open to that user";
}

}
