/*
 * Asks Windows for the program's full path and derives the folder and the message name from it;
 * both return empty text when the path cannot be had.
 */
#include "platform/ExecutableFile.h"

#include "platform/PathText.h"

#include <vector>
#include <windows.h>

namespace tarnwood {

namespace {

std::string ExecutablePath()
{
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A name that fills the buffer may have been cut short.
        if (length < path.size())
            return std::string(path.data(), length);
        // GetModuleFileNameA returns the buffer size when it truncates, so the buffer doubles
        // (260, 520, 1040…) until the name fits with room to spare.
        path.resize(path.size() * 2);
    }
}

}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    return path.empty() ? std::string() : FolderOf(path);
}

std::string ExecutableShortName()
{
    return ProgramNameOf(ExecutablePath());
}

}
