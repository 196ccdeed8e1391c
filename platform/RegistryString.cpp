#include "platform/RegistryString.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tarnwood {

namespace {

std::vector<std::string> ConfigDirectories()
{
    const char* env = std::getenv("XDG_CONFIG_DIRS");
    std::string dirs = (env != nullptr && *env != '\0') ? env : "/etc/xdg";
    std::vector<std::string> result = SplitText(dirs, ':');
    std::erase(result, std::string());
    if (result.empty())
        result.push_back("/etc/xdg");
    return result;
}

std::string Trim(const std::string& s)
{
    const char* space = " \t\r\n";
    std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    std::size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// "Software\Velquist\Tarnwood\Settings" -> file "Velquist/Tarnwood.conf", section "Settings".
bool SplitKey(const std::string& subKey, std::string& file, std::string& section)
{
    const std::vector<std::string> parts = SplitText(subKey, '\\');
    if (parts.size() < 4 || parts[1].empty() || parts[2].empty())
        return false;
    file = parts[1] + "/" + parts[2] + ".conf";
    section = parts[3];
    return true;
}

std::optional<std::string> ReadIniValue(std::istream& in, const std::string& section, const std::string& key)
{
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';')
            continue;
        if (t.front() == '[') {
            inSection = t.back() == ']' && Trim(t.substr(1, t.size() - 2)) == section;
            continue;
        }
        std::size_t eq = t.find('=');
        if (inSection && eq != std::string::npos && Trim(t.substr(0, eq)) == key)
            return Trim(t.substr(eq + 1));
    }
    return std::nullopt;
}

std::string ExecutableDirectory()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return FolderOf(exe.string());
}

}

RegistryString::RegistryString(const std::string& subKey, const std::string& valueName)
{
    std::string file;
    std::string section;
    if (!SplitKey(subKey, file, section))
        return;
    for (const std::string& dir : ConfigDirectories()) {
        const std::string path = dir + "/" + file;
        RegularFile ini(path);
        if (ini.IsOpen()) {
            value = ReadIniValue(ini.In(), section, valueName);
            return;
        }
        // What cannot be read is passed over like a missing file, but said.
        if (!ini.Missing() && !unreadable)
            unreadable = Problem("cannot read " + path, ini.Why());
    }
}

std::string FirstConfigDirectory()
{
    return ConfigDirectories().front();
}

namespace {

class InstallDirectoryValue : public RegistryString {
public:
    InstallDirectoryValue() : RegistryString("Software\\Velquist\\Tarnwood\\Settings", "Path")
    {
        if (!value || value->empty())
            value = ExecutableDirectory();
        if (value->empty())
            value.emplace(1, '.');
        if (value->empty() || value->back() != '/')
            value->push_back('/');
    }
};

std::atomic<bool> problemHeldBack{false};
std::atomic<bool> problemWritten{false};

const InstallDirectoryValue& InstallDirectoryInstance()
{
    static const InstallDirectoryValue instance;
    return instance;
}

}

const RegistryString& InstallDirectory()
{
    const RegistryString& directory = InstallDirectoryInstance();
    if (!problemHeldBack)
        WriteInstallDirectoryProblem();
    return directory;
}

void HoldBackInstallDirectoryProblem()
{
    problemHeldBack = true;
}

void WriteInstallDirectoryProblem()
{
    const RegistryString& directory = InstallDirectoryInstance();
    if (!directory.Unreadable() || problemWritten.exchange(true))
        return;
    std::fprintf(stderr, "%s: %s; the install directory is %s\n", program_invocation_short_name,
                 directory.Unreadable().Text().c_str(), directory.Text().c_str());
}

}
