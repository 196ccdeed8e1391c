#include "platform/PathText.h"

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

std::size_t RootLength(const std::string& path)
{
    const bool drive = path.size() >= 2 && path[1] == ':'
        && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive)
        return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

}
