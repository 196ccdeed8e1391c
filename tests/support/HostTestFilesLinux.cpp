/*
 * Linux helpers for tests of process launching that read /proc directly: the parent, program file,
 * environment and caught signals of other processes. Each reader treats a vanished or unreadable
 * process as absent, because processes may end while they are being inspected.
 * ChildrenOfThisProcess scans every numeric /proc entry and asks ParentOf about each one, so it
 * counts live children and unreaped zombies alike.
 */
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
    // The shebang is prepended, so body holds only the commands.
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    // 0755 lets execve run the file through its shebang.
    chmod(path.c_str(), 0755);
}

bool WaitForFile(const std::string& path, int timeoutMs)
{
    // Polls every 10 ms until the file exists or the timeout passes.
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
    // An empty read, from a process that is gone, has no ')' and gives -1.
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
        // Only entries with numeric names are processes; entries such as self are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        // A process that has ended (or is a zombie) has no program file.
        const std::filesystem::path program = std::filesystem::read_symlink(process.path() / "exe", error);
        if (error || program.filename() != programName)
            continue;
        std::ifstream in(process.path() / "environ", std::ios::binary);
        std::string variable;
        // environ holds NUL-separated NAME=value entries; only a whole-entry match counts.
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
        // SigCgt is a hex mask with bit n-1 set for signal n; for example SIGTERM (15) is bit 14,
        // 0x4000.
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
        // Each entry reads /proc again; a process that ended meanwhile gives -1 and is not
        // counted.
        if (ParentOf(std::stoi(name)) == getpid())
            ++count;
    }
    return count;
}

}
