#include "HostTestFiles.h"

#include "TempDir.h"
#include "WaitUntil.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwood::test {

void WriteScript(const std::string& path, const std::string& body)
{
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

bool WaitForFile(const std::string& path, int timeoutMs)
{
    return WaitUntil([&] { return std::filesystem::exists(path); }, std::chrono::milliseconds(timeoutMs),
                     std::chrono::milliseconds(10));
}

int ParentOf(int pid)
{
    // Read through the stream, not its buffer: a process that ends during the
    // read fails the read with ESRCH, which the buffer's iterators throw.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    // The command name in parentheses may hold blanks; the fields after it do not.
    const std::string::size_type close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string state;
    int parent = -1;
    fields >> state >> parent;
    return parent;
}

std::vector<int> ProcessesWithEnvironment(const std::string& programName, const std::string& entry)
{
    std::vector<int> found;
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        // A process that has ended (or is a zombie) has no program file.
        const std::filesystem::path program = std::filesystem::read_symlink(process.path() / "exe", error);
        if (error || program.filename() != programName)
            continue;
        std::ifstream in(process.path() / "environ", std::ios::binary);
        std::string variable;
        while (std::getline(in, variable, '\0')) {
            if (variable == entry) {
                found.push_back(std::stoi(name));
                break;
            }
        }
    }
    return found;
}

bool CatchesSignal(int pid, int signal)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
    }
    return false;
}

int ChildrenOfThisProcess()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (ParentOf(std::stoi(name)) == getpid())
            ++count;
    }
    return count;
}

}

namespace tarnwood::test {

namespace {

void PutLe(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}

std::uint32_t PictureColour(int x, int y)
{
    const std::uint32_t red = static_cast<std::uint32_t>(x * 7 + y) & 0xFF;
    const std::uint32_t green = static_cast<std::uint32_t>(y * 5 + x * 3 + 40) & 0xFF;
    const std::uint32_t blue = static_cast<std::uint32_t>((x ^ (y * 3)) + 90) & 0xFF;
    return (red << 16) | (green << 8) | blue;
}

void WritePictureBmp(const std::string& path, int width, int height, int bitsPerPixel)
{
    const int bytesPerPixel = bitsPerPixel / 8;
    const int rowSize = (width * bytesPerPixel + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowSize * height);
    std::string bmp = "BM";
    PutLe(bmp, 14 + 40 + pixelBytes, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 14 + 40, 4);
    PutLe(bmp, 40, 4);
    PutLe(bmp, static_cast<std::uint32_t>(width), 4);
    PutLe(bmp, static_cast<std::uint32_t>(height), 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, static_cast<std::uint32_t>(bitsPerPixel), 2);
    PutLe(bmp, 0, 4);
    PutLe(bmp, pixelBytes, 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            PutLe(row, PictureColour(x, y), bytesPerPixel);
        row.resize(static_cast<std::size_t>(rowSize), '\0');
        bmp += row;
    }
    WriteFileBytes(path, bmp);
}

}
