/*
 * Writes a byte vector to a path through stdio, reporting the errno of the first failing step and
 * deleting a regular file left incomplete.
 */
#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace tarnwood {

Problem WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return Problem("cannot write " + path, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose can overwrite errno, so a failed write reports its own cause.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return {};
    Problem problem("cannot write " + path, written ? errno : writeError);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored))
        std::filesystem::remove(path, ignored);
    return problem;
}

}
