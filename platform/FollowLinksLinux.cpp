#include "platform/FollowLinks.h"

#include "platform/PathText.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace tarnwood {

namespace {

// Linux's limit on the links followed in one lookup (MAXSYMLINKS): a chain
// is refused here exactly when opening it would fail.
constexpr int kMaxLinks = 40;

// Where `target`, read from the link `link`, leads.
std::string LinkedPath(const std::string& link, const std::string& target)
{
    if (!target.empty() && target[0] == '/')
        return target;
    const std::string folder = FolderOf(link);
    return folder == "/" ? "/" + target : folder + "/" + target;
}

// `path`, whose folder exists, with that folder as the system names it:
// "a/../b/file" reads "/x/b/file" in messages.
std::string InItsRealFolder(const std::string& path)
{
    const std::string name = FileNameOf(path);
    char* folder = realpath(FolderOf(path).c_str(), nullptr);
    if (folder == nullptr || name.empty() || name == "." || name == "..") {
        std::free(folder);
        return path;
    }
    std::string real = folder;
    std::free(folder);
    return real == "/" ? "/" + name : real + "/" + name;
}

}

Result<std::string> FollowLinks(const std::string& path)
{
    std::string current = path;
    // The last link followed, and its target as it is written in it.
    std::string link;
    std::string target;
    for (int followed = 0;; ++followed) {
        struct stat info = {};
        if (lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            if (error != ENOENT && error != ENOTDIR)
                return Problem("cannot look at " + current, error);
            if (followed == 0)
                return current;
            struct stat folder = {};
            if (stat(FolderOf(current).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
                return InItsRealFolder(current);
            return Problem("the symbolic link " + link + " points to " + target + ", in a folder that does not exist",
                           ENOENT);
        }
        if (!S_ISLNK(info.st_mode))
            return followed == 0 ? current : InItsRealFolder(current);
        if (followed == kMaxLinks)
            return Problem("cannot follow the symbolic links from " + path, ELOOP);
        std::error_code error;
        target = std::filesystem::read_symlink(current, error).string();
        if (error)
            return Problem("cannot read the symbolic link " + current, error.value());
        link = current;
        current = LinkedPath(link, target);
    }
}

}
