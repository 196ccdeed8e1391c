/*
 * Resolves the chain of symbolic links at a path on Windows with std::filesystem. It walks one
 * link at a time and stops at the first entry that is not a link, or that is missing. It then
 * names that end inside its canonical folder, and it fails when the chain is too long or a link
 * points into a missing folder.
 */
#include "platform/FollowLinks.h"

#include "platform/PathText.h"

#include <cerrno>
#include <filesystem>

namespace tarnwood {

namespace {

// As many links as Linux follows in one lookup, so that both refuse alike.
constexpr int kMaxLinks = 40;

namespace fs = std::filesystem;

// `path`, whose folder exists, with that folder as the system names it.
std::string InItsRealFolder(const std::string& path)
{
    const std::string name = FileNameOf(path);
    std::error_code error;
    // canonical needs the folder to exist; FollowLinks ensures that before it calls here.
    const fs::path folder = fs::canonical(FolderOf(path), error);
    if (error || name.empty() || name == "." || name == "..")
        return path;
    return JoinPath(folder.string(), name);
}

}

Result<std::string> FollowLinks(const std::string& path)
{
    std::string current = path;
    std::string link;
    std::string target;
    for (int followed = 0;; ++followed) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        // The missing-file case is tested before `error`, so that a missing end finishes the walk
        // instead of failing it.
        if (status.type() == fs::file_type::not_found) {
            if (followed == 0)
                return current;
            // is_directory reports false on any error, so a folder that cannot be looked at also
            // gives the ENOENT problem.
            if (fs::is_directory(FolderOf(current), error))
                return InItsRealFolder(current);
            return Problem("the symbolic link " + link + " points to " + target + ", in a folder that does not exist",
                           ENOENT);
        }
        if (error)
            return Problem("cannot look at " + current, error.value());
        if (status.type() != fs::file_type::symlink)
            return followed == 0 ? current : InItsRealFolder(current);
        // `followed` counts the links already read, so the 41st link in a chain is refused.
        if (followed == kMaxLinks)
            return Problem("cannot follow the symbolic links from " + path, ELOOP);
        const fs::path read = fs::read_symlink(current, error);
        if (error)
            return Problem("cannot read the symbolic link " + current, error.value());
        target = read.string();
        link = current;
        // A relative target starts at the link's folder: the link C:\a\l with the target ..\b
        // gives C:\a\..\b, which InItsRealFolder turns into C:\b.
        current = read.is_absolute() ? target : JoinPath(FolderOf(link), target);
    }
}

}
