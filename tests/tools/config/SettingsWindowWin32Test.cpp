#include "app/settings/Settings.h"
#include "app/settings/SettingsTable.h"
#include "app/settings/SettingsWriter.h"
#include "tools/config/windialog/SettingsDialogIds.h"
#include "tools/config/windialog/SettingsWindow.h"

#include "ExampleSettingsFile.h"
#include "support/TempDir.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <windows.h>

namespace tarnwood {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The dialog on a pair of settings files in a folder of its own, driven
// through its controls' messages, as clicks and keys drive them.
class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindow& Open(bool forAllUsers = false)
    {
        window = std::make_unique<SettingsWindow>(locations, forAllUsers, err, "config");
        EXPECT_NE(window->Handle(), nullptr);
        return *window;
    }
    HWND Control(int control) const { return GetDlgItem(window->Handle(), control); }
    void Click(int control) const { SendMessageW(Control(control), BM_CLICK, 0, 0); }
    bool Checked(int control) const { return IsDlgButtonChecked(window->Handle(), control) == BST_CHECKED; }
    std::string Text(int control) const
    {
        char text[2048] = {};
        GetDlgItemTextA(window->Handle(), control, text, sizeof text);
        return text;
    }
    // A screen resolution picked from the list, as the keyboard or the mouse does.
    void ChooseResolution(int index) const
    {
        SendMessageW(Control(IDC_RESOLUTION), CB_SETCURSEL, index, 0);
        SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(IDC_RESOLUTION, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Control(IDC_RESOLUTION)));
    }
    int Resolution() const { return static_cast<int>(SendMessageW(Control(IDC_RESOLUTION), CB_GETCURSEL, 0, 0)); }
    void Press(int button) const { SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }
    bool ErrorShown() const { return IsWindowVisible(Control(IDC_ERROR_TEXT)) != FALSE; }
    int Height() const
    {
        RECT frame;
        GetWindowRect(window->Handle(), &frame);
        return frame.bottom - frame.top;
    }

    TempDir folder;
    const SettingsLocations locations{folder.File("user"), folder.File("machine")};
    std::ostringstream err;
    std::unique_ptr<SettingsWindow> window;
};

// The dialog shows the settings in effect (here the machine-wide ones) and
// OK writes the user's own file with exactly what was chosen.
TEST_F(SettingsWindowTest, ShowsTheSettingsInEffectAndOkSavesTheChoices)
{
    WriteFileBytes(locations.machine, test::kExampleFile);
    Open();
    EXPECT_TRUE(Checked(IDC_CLOCK_NONE));
    EXPECT_FALSE(Checked(IDC_CLOCK_12_HOUR));
    EXPECT_TRUE(Checked(IDC_CLOCK_SMALL));
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_CLOCK_SMALL))) << "no clock, no size to choose";
    EXPECT_TRUE(Checked(IDC_CALENDAR_NONE));
    EXPECT_TRUE(Checked(IDC_FRAME_RATE));
    EXPECT_TRUE(Checked(IDC_MOUSE_ENDS));
    EXPECT_EQ(Resolution(), 3);
    EXPECT_EQ(Text(IDC_TARGET), "OK saves for you only, in " + locations.user + ".");
    EXPECT_FALSE(ErrorShown());

    Click(IDC_CLOCK_24_HOUR);
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_CLOCK_SMALL)));
    Click(IDC_CLOCK_LARGE);
    Click(IDC_CALENDAR_MONDAY);
    Click(IDC_FRAME_RATE);
    ChooseResolution(0);
    EXPECT_FALSE(window->Closed());
    Press(IDOK);
    EXPECT_TRUE(window->Closed());
    EXPECT_TRUE(window->Saved());

    Settings expected = test::ReadSettings(locations.machine);
    expected.showClock = 1;
    expected.clock24Hour = 1;
    expected.largeClock = 1;
    expected.showCalendar = 1;
    expected.calendarRus = 1;
    expected.showFrameRate = 0;
    expected.displayMode = 0;
    test::ExpectSameSettings(test::ReadSettings(locations.user), expected);
    EXPECT_EQ(ReadFileBytes(locations.machine), test::kExampleFile) << "the machine-wide file is left alone";
    EXPECT_EQ(err.str(), "");
}

// What no control changed keeps its bytes: a flag stored as 5 and a screen
// mode the table lacks (shown as the desktop's).
TEST_F(SettingsWindowTest, UntouchedFieldsKeepTheirBytes)
{
    Settings odd;
    odd.exitOnMouseMove = 5;
    odd.displayMode = 42;
    odd.analogClock = 1;
    WriteFileBytes(locations.user, EncodeSettings(odd));
    Open();
    EXPECT_TRUE(Checked(IDC_CLOCK_ANALOGUE));
    EXPECT_TRUE(Checked(IDC_MOUSE_ENDS));
    EXPECT_EQ(Resolution(), 0);
    Click(IDC_CALENDAR_NONE);
    // Clicking the choice already made changes nothing.
    Click(IDC_CLOCK_ANALOGUE);
    Press(IDOK);
    Settings expected = odd;
    expected.showCalendar = 0;
    test::ExpectSameSettings(test::ReadSettings(locations.user), expected);
}

// Cancel, Escape's command, and closing the window write nothing.
TEST_F(SettingsWindowTest, CancelAndCloseWriteNothing)
{
    for (const UINT close : {0u, static_cast<UINT>(WM_CLOSE)}) {
        Open();
        Click(IDC_CLOCK_ANALOGUE);
        Click(IDC_FRAME_RATE);
        if (close == 0)
            Press(IDCANCEL);
        else
            SendMessageW(window->Handle(), close, 0, 0);
        EXPECT_TRUE(window->Closed());
        EXPECT_FALSE(window->Saved());
        EXPECT_FALSE(std::filesystem::exists(locations.user));
        EXPECT_FALSE(std::filesystem::exists(locations.machine));
    }
}

// "Save for all users of this computer" sends OK's choices to the
// machine-wide file; config --system opens the dialog with it ticked.
TEST_F(SettingsWindowTest, ForAllUsersSavesTheMachineWideFile)
{
    Open();
    EXPECT_TRUE(IsWindowVisible(Control(IDC_FOR_ALL_USERS))) << "the folder may be written";
    EXPECT_FALSE(Checked(IDC_FOR_ALL_USERS));
    Click(IDC_FOR_ALL_USERS);
    EXPECT_EQ(Text(IDC_TARGET), "OK saves for every user who has no settings of their own, in " + locations.machine + ".");
    Click(IDC_CALENDAR_MONDAY);
    Press(IDOK);
    EXPECT_TRUE(window->Saved());
    EXPECT_FALSE(std::filesystem::exists(locations.user));
    EXPECT_EQ(test::ReadSettings(locations.machine).calendarRus, 1);

    Open(true);
    EXPECT_TRUE(Checked(IDC_FOR_ALL_USERS));
    EXPECT_TRUE(Checked(IDC_CALENDAR_MONDAY)) << "the machine-wide file's settings are shown";
}

// A settings file that cannot be read is named in the dialog from the start;
// OK then writes nothing and the dialog stays open, so no choice is lost.
TEST_F(SettingsWindowTest, UnreadableFileIsShownAndNeverReplaced)
{
    Open();
    const int plainHeight = Height();
    window.reset();
    std::filesystem::create_directories(std::filesystem::path(locations.user) / "in-the-way");
    Open();
    ASSERT_TRUE(ErrorShown());
    const std::string reason = "cannot change the settings: cannot read the settings file " + locations.user
        + ": not a regular file.";
    EXPECT_EQ(Text(IDC_ERROR_TEXT).rfind("C" + reason.substr(1), 0), 0u) << Text(IDC_ERROR_TEXT);
    EXPECT_NE(Text(IDC_ERROR_TEXT).find("\r\nNothing was changed."), std::string::npos) << Text(IDC_ERROR_TEXT);
    EXPECT_EQ(err.str().rfind("config: " + reason, 0), 0u) << err.str();
    EXPECT_GT(Height(), plainHeight) << "the dialog grows to hold the error above the choices";
    RECT error;
    RECT clock;
    GetWindowRect(Control(IDC_ERROR_TEXT), &error);
    GetWindowRect(Control(IDC_CLOCK_NONE), &clock);
    EXPECT_LE(error.bottom, clock.top) << "the error covers no choice";

    Click(IDC_FRAME_RATE);
    Press(IDOK);
    EXPECT_FALSE(window->Closed());
    EXPECT_TRUE(ErrorShown());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(locations.user) / "in-the-way"));
    EXPECT_FALSE(std::filesystem::exists(locations.machine));
    Press(IDCANCEL);
    EXPECT_TRUE(window->Closed());
}

// A save that fails is shown and keeps the dialog open with its choices, so
// that OK saves them once the cause is gone.
TEST_F(SettingsWindowTest, FailedSaveIsShownAndTheChoicesStay)
{
    // A file where the user's folder should be.
    const std::string blocker = folder.File("blocker");
    WriteFileBytes(blocker, "not a folder");
    const SettingsLocations blocked{blocker + "\\velquist_Tarnwood_cfg", locations.machine};
    window = std::make_unique<SettingsWindow>(blocked, false, err, "config");
    ASSERT_NE(window->Handle(), nullptr);
    EXPECT_FALSE(ErrorShown());
    Click(IDC_CLOCK_24_HOUR);
    Press(IDOK);
    EXPECT_FALSE(window->Closed());
    ASSERT_TRUE(ErrorShown());
    EXPECT_NE(Text(IDC_ERROR_TEXT).find(blocked.user), std::string::npos) << Text(IDC_ERROR_TEXT);
    EXPECT_NE(Text(IDC_ERROR_TEXT).find("Nothing was changed."), std::string::npos) << Text(IDC_ERROR_TEXT);
    EXPECT_EQ(ReadFileBytes(blocker), "not a folder");

    std::filesystem::remove(blocker);
    std::filesystem::create_directory(blocker);
    Press(IDOK);
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(test::ReadSettings(blocked.user).clock24Hour, 1);
}

// The settings with a control of their own carry the table's labels, in
// Windows' mnemonics; every mnemonic of the dialog is its own; the list
// holds every screen resolution; Tab stops at the chosen button of each
// radio group only.
TEST_F(SettingsWindowTest, ControlsCarryTheTablesWordsAndOneKeyEach)
{
    Open();
    for (const SettingField& setting : kSettingFields) {
        if (setting.dialogLabel == nullptr)
            continue;
        const int control = SettingControl(setting);
        ASSERT_NE(control, 0) << setting.name << " has a label for the dialog but no control";
        std::string label = setting.dialogLabel;
        label[label.find('_')] = '&';
        const int labelControl = setting.kind == SettingKind::DisplayMode ? IDC_RESOLUTION_LABEL : control;
        EXPECT_EQ(Text(labelControl), label);
    }
    std::map<char, std::string> keys;
    for (HWND child = GetWindow(window->Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[256] = {};
        GetWindowTextA(child, text, sizeof text);
        const std::string label = text;
        const std::size_t mark = label.find('&');
        if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_NOPREFIX) != 0 || mark == std::string::npos)
            continue;
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(label[mark + 1])));
        EXPECT_TRUE(keys.emplace(key, label).second) << label << " and " << keys[key] << " share Alt+" << key;
    }
    EXPECT_EQ(keys.size(), 13u);

    ASSERT_EQ(SendMessageW(Control(IDC_RESOLUTION), CB_GETCOUNT, 0, 0), kVideoModeCount);
    wchar_t row[64] = {};
    SendMessageW(Control(IDC_RESOLUTION), CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(row));
    EXPECT_EQ(std::wstring(row), L"1024 \u00d7 768");

    const auto tabStop = [this](int control) {
        return (GetWindowLongPtrW(Control(control), GWL_STYLE) & WS_TABSTOP) != 0;
    };
    EXPECT_TRUE(tabStop(IDC_CLOCK_12_HOUR));
    EXPECT_FALSE(tabStop(IDC_CLOCK_NONE));
    Click(IDC_CLOCK_ANALOGUE);
    EXPECT_TRUE(tabStop(IDC_CLOCK_ANALOGUE));
    EXPECT_FALSE(tabStop(IDC_CLOCK_12_HOUR));
    EXPECT_EQ(GetNextDlgTabItem(window->Handle(), nullptr, FALSE), Control(IDC_CLOCK_ANALOGUE));
    Click(IDC_CLOCK_NONE);
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_CLOCK_LARGE)));
}

}
}
