/*
 * Provides the temporary folder and the whole-file helpers that the other test support code writes
 * through; a TempDir owns its folder from construction to destruction.
 */
#include "TempDir.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tarnwood::test {

TempDir::TempDir()
{
    // A random name, made anew while it is taken: create_directory fails for
    // nothing but a name that exists, so no other process shares the folder.
    std::random_device entropy;
    // Two 32-bit draws from random_device fill all 64 bits of the seed.
    std::mt19937_64 names((std::uint64_t{entropy()} << 32) ^ entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        // Sixteen hex digits plus the terminating NUL fill the 17-character buffer.
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(names()));
        const std::filesystem::path candidate = std::filesystem::temp_directory_path()
            / ("tarnwood-test-" + std::string(suffix));
        if (std::filesystem::create_directory(candidate)) {
            // Owner only (0700) until a user such as OtherUserCopy widens it.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            path = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, so tests can compare against a fixed list whatever order the directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

}
