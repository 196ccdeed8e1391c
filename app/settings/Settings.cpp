#include "app/settings/Settings.h"

#include "app/settings/SettingsTable.h"

#include "platform/AppDataFolder.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "resources/LittleEndian.h"

#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace tarnwood {

const VideoMode kVideoModes[kVideoModeCount] = {
    {0, 0, 0},       {640, 480, 32},  {800, 600, 32},   {1024, 768, 32},  {1152, 864, 32},
    {1280, 800, 32}, {1280, 960, 32}, {1280, 1024, 32}, {1400, 1050, 32}, {1600, 1200, 32},
};

namespace {

bool ReadBytes(std::istream& in, void* target, std::size_t count)
{
    in.read(static_cast<char*>(target), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

bool ReadInt32(std::istream& in, std::int32_t& value)
{
    std::uint8_t b[4];
    if (!ReadBytes(in, b, 4))
        return false;
    value = ReadI32LE(b);
    return true;
}

// Skips a length-prefixed text without allocating for it: the length is
// checked against what the stream still holds by seeking, never by reading.
bool SkipText(std::istream& in)
{
    std::int32_t length = 0;
    if (!ReadInt32(in, length) || length < 0)
        return false;
    const std::streampos here = in.tellg();
    if (here < 0)
        return false;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    if (end < 0 || end - here < length)
        return false;
    in.seekg(here + static_cast<std::streamoff>(length));
    return static_cast<bool>(in);
}

}

Settings::Settings(std::istream& in)
{
    std::int32_t marker = 0;
    if (!ReadInt32(in, marker) || marker != kSettingsLayoutMarker)
        return;
    for (int text = 0; text < kSettingsReservedTexts; ++text)
        if (!SkipText(in))
            return;
    // A file that ends inside the fixed part keeps the defaults of the
    // settings whose bytes are not all there.
    std::uint8_t fixedPart[kSettingsFixedPartSize] = {};
    in.read(reinterpret_cast<char*>(fixedPart), static_cast<std::streamsize>(sizeof fixedPart));
    const auto available = static_cast<std::size_t>(in.gcount());
    for (const SettingField& setting : kSettingFields)
        if (setting.position + setting.Size() <= available)
            setting.Load(*this, fixedPart);
}

const VideoMode& Settings::Mode() const
{
    if (displayMode < 0 || displayMode >= kVideoModeCount)
        return kVideoModes[0];
    return kVideoModes[displayMode];
}

std::string MachineSettingsFilePath()
{
    // Only a write creates the machine-wide folder, never a look at it.
    const std::string folder = MachineAppDataFolderPath();
    if (folder.empty())
        return {};
    return JoinPath(folder, kSettingsFileName);
}

std::string UserSettingsFilePath()
{
    const std::string folder = UserAppDataFolder();
    if (folder.empty())
        return {};
    return JoinPath(folder, kSettingsFileName);
}

std::string EffectiveSettingsFile(const std::string& userPath, const std::string& machinePath)
{
    if (userPath.empty())
        return machinePath;
    // Only a missing file (or folder on its way) is "none of your own": a
    // link loop or a folder that cannot be searched is a file that cannot be
    // read, as the player and the writer see it.
    struct stat info = {};
    if (stat(userPath.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR))
        return userPath;
    return machinePath;
}

SettingsFileRead ReadSettingsFile(const std::string& path)
{
    SettingsFileRead read;
    RegularFile file(path);
    read.exists = !file.Missing();
    if (file.IsOpen())
        read.settings = Settings(file.In());
    else if (read.exists)
        read.why = file.Why();
    return read;
}

SettingsInEffect LoadSettingsInEffect(const std::string& userPath, const std::string& machinePath)
{
    std::vector<Problem> unread;
    SettingsInEffect inEffect;
    std::string applying = "the defaults apply";
    for (const std::string* path : {&userPath, &machinePath}) {
        if (path->empty())
            continue;
        const SettingsFileRead read = ReadSettingsFile(*path);
        if (read.Unreadable()) {
            unread.emplace_back("cannot read the settings file " + *path, read.why);
        } else if (read.exists) {
            inEffect.settings = read.settings;
            applying = "the settings in " + *path + " apply";
            break;
        }
    }
    for (const Problem& file : unread)
        inEffect.passedOver.push_back(Problem(file.Text() + "; " + applying));
    return inEffect;
}

OverlaySettings Settings::Overlays() const
{
    OverlaySettings overlays;
    for (const SettingField& setting : kSettingFields)
        if (setting.overlay != nullptr)
            overlays.*setting.overlay = setting.Get(*this) != 0;
    return overlays;
}

}
