/*
 * Linux rules for the path text functions: '/' is the only separator and the only root.
 */
#include "platform/PathText.h"

namespace tarnwood {

char PathSeparator()
{
    return '/';
}

bool IsPathSeparator(char c)
{
    return c == '/';
}

std::string ProgramNameOf(const std::string& path)
{
    return FileNameOf(path);
}

std::size_t RootLength(const std::string& path)
{
    return !path.empty() && path[0] == '/' ? 1 : 0;
}

}
