/*
 * Windows rules for the path text functions: either slash separates, '\' is written, and roots
 * include drives.
 */
#include "platform/PathText.h"

#include <cstring>

namespace tarnwood {

char PathSeparator()
{
    return '\\';
}

bool IsPathSeparator(char c)
{
    // Windows takes either; its own calls return '\'.
    return c == '\\' || c == '/';
}

std::string ProgramNameOf(const std::string& path)
{
    std::string name = FileNameOf(path);
    const std::string suffix = ".exe";
    // The strict `>` keeps a name that is ".exe" alone unchanged.
    if (name.size() > suffix.size() && _stricmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

std::size_t RootLength(const std::string& path)
{
    const bool drive = path.size() >= 2 && path[1] == ':'
        && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    // "C:\x" has a 3-character root, but "C:x" only 2, as a drive-relative path.
    if (drive)
        return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
    // A leading slash or backslash, as in "\x" or "\\server", counts as a root of length 1.
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

}
