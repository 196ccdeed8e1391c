/*
 * Reads a configuration value on Linux from an INI file. The registry-style key is mapped to a
 * file and a section, the XDG configuration directories are searched in order, and the first file
 * that opens is scanned for the key. Unreadable files met on the way are skipped, and the first of
 * them is named in unreadable.
 */
#include "platform/RegistryString.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <cstdlib>
#include <vector>

namespace tarnwood {

namespace {

std::vector<std::string> ConfigDirectories()
{
    const char* env = std::getenv("XDG_CONFIG_DIRS");
    // An unset or empty variable gets the default, as does one holding only colons.
    std::string dirs = (env != nullptr && *env != '\0') ? env : "/etc/xdg";
    std::vector<std::string> result = SplitText(dirs, ':');
    // Empty entries are dropped, so "/a::/b" gives "/a" and "/b".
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
    // parts[0] is not looked at, and parts past the fourth are ignored; "A\B\C" has three parts
    // and yields no file.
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
            // Any bracketed line ends the current section; a malformed one such as "[Settings"
            // matches nothing.
            inSection = t.back() == ']' && Trim(t.substr(1, t.size() - 2)) == section;
            continue;
        }
        std::size_t eq = t.find('=');
        // The first matching key in the section wins; lines without '=' are skipped, and the value
        // is trimmed.
        if (inSection && eq != std::string::npos && Trim(t.substr(0, eq)) == key)
            return Trim(t.substr(eq + 1));
    }
    return std::nullopt;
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
        // The first file that opens ends the search, even when it lacks the key.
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
    // front() is safe because ConfigDirectories never returns an empty list.
    return ConfigDirectories().front();
}

}
