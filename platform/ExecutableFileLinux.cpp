/*
 * Finds the program's folder by reading the /proc/self/exe link, and takes its name from glibc's
 * program_invocation_short_name.
 */
#include "platform/ExecutableFile.h"

#include "platform/PathText.h"

#include <cerrno>
#include <filesystem>

namespace tarnwood {

std::string ExecutableFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return FolderOf(exe.string());
}

std::string ExecutableShortName()
{
    return program_invocation_short_name;
}

}
