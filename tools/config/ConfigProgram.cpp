/*
 * Implements the configuration program's command line: the words are read once, one command is
 * chosen and either the listing, the help or a change to a settings file is printed. ConfigRun
 * pulls --system out of the words wherever it appears to pick the machine-wide scope, and keeps
 * the first of the remaining words as the command. Each command then uses the shared helpers:
 * ShowListing and ShowSettings print the fields of kSettingFields in aligned columns, and
 * NamedWithItsTarget reports where a write landed. --set checks every assignment on a scratch
 * Settings before ChangeSettings writes any file.
 */
#include "tools/config/ConfigProgram.h"

#include "app/runtime/Version.h"
#include "app/settings/SettingAssignment.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsTable.h"
#include "app/settings/SettingsWriter.h"
#include "platform/Problem.h"
#include "tools/config/DialogWords.h"

#include <algorithm>
#include <string_view>

namespace tarnwood {

namespace {

// The listing's column for values and meanings: two spaces past the longest name.
constexpr std::size_t kValueColumn = [] {
    // Evaluated at compile time over kSettingFields. For example, if the longest name has 11
    // characters, the column is 13, so values start 2 + 13 = 15 characters into each line.
    std::size_t longest = 0;
    for (const SettingField& setting : kSettingFields)
        longest = std::max(longest, std::string_view(setting.name).size());
    return longest + 2;
}();

// "  NAME" padded to the value column.
std::string NameColumn(const SettingField& setting)
{
    // Each name is at most the longest, so the pad length is never negative. The longest name gets
    // exactly two spaces after it.
    return "  " + std::string(setting.name) + std::string(kValueColumn - std::string_view(setting.name).size(), ' ');
}

std::string DisplayModeText(std::int32_t index)
{
    // Index 0 means the desktop mode. Valid table indices from 1 to kVideoModeCount - 1 are shown
    // with their width and height. Any other value, negative or past the table, is printed with
    // the fallback note.
    if (index == 0)
        return "0 (desktop)";
    if (index > 0 && index < kVideoModeCount)
        return std::to_string(index) + " (" + std::to_string(kVideoModes[index].width) + "x"
            + std::to_string(kVideoModes[index].height) + ")";
    return std::to_string(index) + " (not in the table: the desktop mode is used)";
}

std::string ValueText(const SettingField& setting, const Settings& settings)
{
    // A flag with any nonzero value shows as "on". Kinds not handled here give an empty string.
    switch (setting.kind) {
    case SettingKind::Flag:
        return setting.Get(settings) != 0 ? "on" : "off";
    case SettingKind::DisplayMode:
        return DisplayModeText(setting.Get(settings));
    }
    return {};
}

void ShowSettings(const Settings& settings, std::ostream& out)
{
    for (const SettingField& setting : kSettingFields)
        out << NameColumn(setting) << ValueText(setting, settings) << "\n";
}

// The values a setting takes, under its meaning, where one line cannot say them.
void ShowValues(const SettingField& setting, std::ostream& out)
{
    if (setting.kind != SettingKind::DisplayMode)
        return;
    // NameColumn is 2 + kValueColumn wide, where the meaning begins; two more spaces indent the
    // values under it.
    const std::string indent(2 + kValueColumn + 2, ' ');
    // Starts at 1 because index 0, the desktop, has no width and height to print.
    for (int index = 1; index < kVideoModeCount; ++index)
        out << indent << index << " or " << kVideoModes[index].width << "x" << kVideoModes[index].height << "\n";
}

struct UsageLine {
    const char* arguments;  // nullptr: the meaning goes on from the line above
    const char* meaning;
};

// `name` is the one the program was started by: tarnwood-config when
// installed, config in the install directory.
void ShowUsage(std::ostream& out, const std::string& name)
{
    // The dialog's lines are in this platform's words.
    const UsageLine lines[] = {
        {"", NoArgumentsMeaning()},
        {"--list", "show the settings in effect and the file that holds them"},
        {"--dialog", DialogOptionMeaning()},
        {"--set NAME=VALUE [...]", "change your own settings, keep the others"},
        {"--reset", "remove your own settings: the machine-wide ones apply again"},
        {"--system --set|--reset|...", "the same for the machine-wide settings of every user"},
        {nullptr, "(administrators; --reset writes the defaults)"},
        {"--help", "show this help"},
        {"--version", "show the version"},
    };
    // Each command is padded to name.size() + 30 characters so that meanings line up. With name
    // "config", "config --list" (13 characters) gets 23 spaces. The empty arguments give the bare
    // name, and a null one gives an empty command whose meaning continues the line above.
    out << "Usage:\n";
    for (const UsageLine& line : lines) {
        std::string command;
        if (line.arguments != nullptr)
            command = name + (*line.arguments != '\0' ? " " : "") + line.arguments;
        out << "  " << command << std::string(name.size() + 30 - command.size(), ' ') << line.meaning << "\n";
    }
    out << "\n"
           "Your own settings file wins when it exists; else the machine-wide one applies; else the defaults.\n"
           "\n"
           "Settings (on or off):\n";
    for (const SettingField& setting : kSettingFields) {
        out << NameColumn(setting) << setting.meaning << "\n";
        ShowValues(setting, out);
    }
    out << "\nExample: " << name << " --set showClock=on analogClock=on displayMode=1024x768\n";
}

void ShowVersion(std::ostream& out, const std::string& name)
{
    out << name << " (Tarnwood) " << kTarnwoodVersion << "\n";
}

// Shows the settings of `scope` in effect; false, with the reason on `err`,
// when the file that holds them is there but cannot be read.
bool ShowListing(const SettingsLocations& locations, SettingsScope scope, const std::string& name, std::ostream& out,
                 std::ostream& err)
{
    // User scope reads whichever file is in effect, the user's own or the machine-wide one.
    // Machine scope always reads the machine-wide file.
    const std::string path = scope == SettingsScope::User ? locations.Effective() : locations.machine;
    const SettingsFileRead read = ReadSettingsFile(path);
    // A file that is missing is not an error, only one that exists but cannot be read.
    if (read.Unreadable()) {
        err << name << ": " << Problem("cannot read the settings file " + path, read.why).Text() << ".\n";
        return false;
    }
    const bool found = read.exists;
    const Settings& settings = read.settings;
    // The heading says which file is in effect. The user's own file is checked first, then a
    // machine-wide file that exists, and otherwise no file at all.
    if (scope == SettingsScope::Machine)
        out << "Machine-wide Tarnwood settings, for every user without settings of their own ("
            << (found ? path : path + ", not written yet: the defaults") << "):\n";
    else if (path == locations.user)
        out << "Tarnwood settings in effect: your own (" << path << "):\n";
    else if (found)
        out << "Tarnwood settings in effect: the machine-wide ones (" << path << "); you have none of your own ("
            << locations.user << "):\n";
    else
        out << "Tarnwood settings in effect: the defaults; there is no settings file yet (yours would be "
            << locations.user << ", the machine-wide one " << path << "):\n";
    ShowSettings(settings, out);
    out << "\nChange them with: " << name << (scope == SettingsScope::Machine ? " --system" : "")
        << " --set NAME=VALUE [...]   (" << name << " --help lists names and values)\n";
    return true;
}

// The settings file of `scope` by its name, and, when that is a symbolic
// link, the file it leads to, which is the one written.
std::string NamedWithItsTarget(const SettingsLocations& locations, SettingsScope scope)
{
    // When WrittenFile fails or names the same file, only the target is shown.
    const std::string& target = TargetFile(locations, scope);
    const Result<std::string> written = WrittenFile(locations, scope);
    if (!written || *written == target)
        return target;
    return target + ", a symbolic link to " + *written;
}

// One run of the program: the command line read, and each command's steps.
class ConfigRun {
public:
    // Keeps references to `locations`, `out`, `err` and `name`, so these must outlive the object;
    // RunConfigProgram builds and runs it in one expression.
    ConfigRun(const std::vector<std::string>& arguments, const SettingsLocations& locations, std::ostream& out,
              std::ostream& err, SettingsDialog dialog, const std::string& name);

    int Run();

private:
    // Whether the command was given alone; if not, says so on `err`.
    bool TakesNoValues(const char* option);
    int List();
    int Dialog();
    int Reset();
    int Set();
    int ReportFailure(const Problem& problem);

    const SettingsLocations& locations;
    std::ostream& out;
    std::ostream& err;
    SettingsDialog dialog;
    const std::string& name;
    // --system, wherever it stands, picks the machine-wide file; the other
    // words are the command and its values.
    SettingsScope scope = SettingsScope::User;
    std::vector<std::string> words;
    std::string command;
};

ConfigRun::ConfigRun(const std::vector<std::string>& arguments, const SettingsLocations& locations, std::ostream& out,
                     std::ostream& err, SettingsDialog dialog, const std::string& name)
    : locations(locations), out(out), err(err), dialog(dialog), name(name)
{
    // Removing --system here lets it stand anywhere, for example both "--set x=on --system" and
    // "--system --set x=on" work.
    for (const std::string& argument : arguments) {
        if (argument == "--system")
            scope = SettingsScope::Machine;
        else
            words.push_back(argument);
    }
    if (!words.empty())
        command = words[0];
}

int ConfigRun::Run()
{
    // With no command, the dialog is tried first. If it returns kNoDialog, the run falls through
    // to the listing instead of failing.
    if (command.empty() && dialog != nullptr) {
        const int code = dialog(locations, scope == SettingsScope::Machine, err, name);
        if (code != kNoDialog)
            return code;
    }
    if (command.empty() || command == "--list")
        return List();
    if (command == "--help" || command == "-h") {
        ShowUsage(out, name);
        return 0;
    }
    if (command == "--version") {
        ShowVersion(out, name);
        return 0;
    }
    if (command == "--dialog")
        return Dialog();
    if (command == "--reset")
        return Reset();
    if (command == "--set")
        return Set();
    // An unknown first word exits 2 without touching any file.
    err << name << ": unknown option '" << command << "'. Run " << name << " --help for the usage.\n";
    return 2;
}

bool ConfigRun::TakesNoValues(const char* option)
{
    // words[0] is the command itself, so one word means no values were given.
    if (words.size() <= 1)
        return true;
    err << name << ": " << option << " takes no values. Run " << name << " --help for the usage.\n";
    return false;
}

int ConfigRun::List()
{
    if (!TakesNoValues("--list"))
        return 2;
    // Exits 1 when the settings file exists but cannot be read.
    return ShowListing(locations, scope, name, out, err) ? 0 : 1;
}

int ConfigRun::Dialog()
{
    if (!TakesNoValues("--dialog"))
        return 2;
    // Here the dialog was asked for by name, so a missing or unshowable dialog is an error (1)
    // rather than a fallback to the listing.
    if (dialog == nullptr) {
        err << name << ": " << NoDialogReason(name) << "; use " << name << " --set instead.\n";
        return 1;
    }
    const int code = dialog(locations, scope == SettingsScope::Machine, err, name);
    if (code == kNoDialog) {
        err << name << ": " << DialogNotShownReason() << "; use " << name << " --set instead.\n";
        return 1;
    }
    return code;
}

int ConfigRun::Reset()
{
    if (!TakesNoValues("--reset"))
        return 2;
    // A Problem converts to true only when there is one, which then exits 1 through ReportFailure.
    if (const Problem problem = ResetSettings(locations, scope))
        return ReportFailure(problem);
    const std::string target = NamedWithItsTarget(locations, scope);
    if (scope == SettingsScope::User)
        out << "Removed your own settings (" << target << ").\n";
    else
        out << "Saved the defaults in " << target << ".\n";
    // The listing's result is ignored: the reset has already succeeded, so the exit status stays
    // 0.
    ShowListing(locations, scope, name, out, err);
    return 0;
}

int ConfigRun::Set()
{
    if (words.size() < 2) {
        err << name << ": --set needs at least one NAME=VALUE. Run " << name << " --help for the usage.\n";
        return 2;
    }
    // Every assignment is checked before anything is written.
    Settings probe;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (const Problem problem = ApplySettingAssignment(words[i], probe, name)) {
            err << name << ": " << problem.Text() << "\nNothing was changed.\n";
            return 2;
        }
    }
    // Applies the same words again to the settings ChangeSettings hands over. Their results are
    // ignored because every word already passed on the probe.
    const auto change = [this](Settings& settings) {
        for (std::size_t i = 1; i < words.size(); ++i)
            ApplySettingAssignment(words[i], settings, name);
    };
    const Result<Settings> written = ChangeSettings(locations, scope, change);
    if (!written)
        return ReportFailure(written.Why());
    out << "Saved " << NamedWithItsTarget(locations, scope) << ":\n";
    ShowSettings(*written, out);
    // A machine-wide change does not reach a user who has a file of their own, so that user is
    // told.
    if (scope == SettingsScope::Machine && locations.OwnFileApplies())
        out << "Your own settings (" << locations.user << ") still apply to you.\n";
    return 0;
}

int ConfigRun::ReportFailure(const Problem& problem)
{
    // The message names the file the scope targets, and every write failure exits 1.
    err << name << ": " << DescribeWriteFailure(TargetFile(locations, scope), scope, problem, name);
    return 1;
}

}

int RunConfigProgram(const std::vector<std::string>& arguments, const SettingsLocations& locations, std::ostream& out,
                     std::ostream& err, SettingsDialog dialog, const std::string& name)
{
    // The temporary ConfigRun lives until Run returns, which covers every reference it holds.
    return ConfigRun(arguments, locations, out, err, dialog, name).Run();
}

}
