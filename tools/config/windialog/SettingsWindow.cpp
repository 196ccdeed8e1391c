#include "tools/config/windialog/SettingsWindow.h"

#include "tools/config/ConfigProgram.h"
#include "tools/config/windialog/SettingsDialogIds.h"

#include <algorithm>
#include <cctype>
#include <commctrl.h>
#include <string_view>
#include <utility>

namespace tarnwood {

namespace {

// One radio button of a choice that stands for several settings: whether the
// settings read as this choice, and what choosing it changes. Only the
// fields that the choice decides change; the rest keep their bytes, so the
// saved file differs from the old one in exactly what was chosen. The
// buttons of one group read as chosen for exactly one state each.
struct CombinedChoice {
    int control;
    bool (*chosen)(const Settings&);
    void (*apply)(Settings&);
};

constexpr CombinedChoice kCombinedChoices[] = {
    // showClock, analogClock and clock24Hour.
    {IDC_CLOCK_NONE, [](const Settings& s) { return s.showClock == 0; }, [](Settings& s) { s.showClock = 0; }},
    {IDC_CLOCK_12_HOUR, [](const Settings& s) { return s.showClock != 0 && s.analogClock == 0 && s.clock24Hour == 0; },
     [](Settings& s) {
         s.showClock = 1;
         s.analogClock = 0;
         s.clock24Hour = 0;
     }},
    {IDC_CLOCK_24_HOUR, [](const Settings& s) { return s.showClock != 0 && s.analogClock == 0 && s.clock24Hour != 0; },
     [](Settings& s) {
         s.showClock = 1;
         s.analogClock = 0;
         s.clock24Hour = 1;
     }},
    {IDC_CLOCK_ANALOGUE, [](const Settings& s) { return s.showClock != 0 && s.analogClock != 0; },
     [](Settings& s) {
         s.showClock = 1;
         s.analogClock = 1;
     }},
    // largeClock.
    {IDC_CLOCK_SMALL, [](const Settings& s) { return s.largeClock == 0; }, [](Settings& s) { s.largeClock = 0; }},
    {IDC_CLOCK_LARGE, [](const Settings& s) { return s.largeClock != 0; }, [](Settings& s) { s.largeClock = 1; }},
    // showCalendar and calendarRus.
    {IDC_CALENDAR_NONE, [](const Settings& s) { return s.showCalendar == 0; }, [](Settings& s) { s.showCalendar = 0; }},
    {IDC_CALENDAR_SUNDAY, [](const Settings& s) { return s.showCalendar != 0 && s.calendarRus == 0; },
     [](Settings& s) {
         s.showCalendar = 1;
         s.calendarRus = 0;
     }},
    {IDC_CALENDAR_MONDAY, [](const Settings& s) { return s.showCalendar != 0 && s.calendarRus != 0; },
     [](Settings& s) {
         s.showCalendar = 1;
         s.calendarRus = 1;
     }},
};

// The radio groups of the template, each a run of consecutive control numbers.
struct RadioGroup {
    int first;
    int last;
};

constexpr RadioGroup kRadioGroups[] = {
    {IDC_CLOCK_NONE, IDC_CLOCK_ANALOGUE},
    {IDC_CLOCK_SMALL, IDC_CLOCK_LARGE},
    {IDC_CALENDAR_NONE, IDC_CALENDAR_MONDAY},
};

// The controls of the clock's size, which only a shown clock makes sense for.
constexpr int kClockSizeControls[] = {IDC_CLOCK_SIZE_LABEL, IDC_CLOCK_SMALL, IDC_CLOCK_LARGE};

// The settings with a control of their own, and the control that carries
// the setting's dialogLabel: the check box itself, or the text before the list.
struct OwnControl {
    std::string_view setting;
    int control;
    int label;
};

constexpr OwnControl kOwnControls[] = {
    {"showFrameRate", IDC_FRAME_RATE, IDC_FRAME_RATE},
    {"exitOnMouseMove", IDC_MOUSE_ENDS, IDC_MOUSE_ENDS},
    {"displayMode", IDC_RESOLUTION, IDC_RESOLUTION_LABEL},
};

const CombinedChoice* ChoiceOf(int control)
{
    for (const CombinedChoice& choice : kCombinedChoices)
        if (choice.control == control)
            return &choice;
    return nullptr;
}

const RadioGroup& GroupOf(int control)
{
    for (const RadioGroup& group : kRadioGroups)
        if (control >= group.first && control <= group.last)
            return group;
    return kRadioGroups[0];
}

const OwnControl* OwnControlOf(std::string_view setting)
{
    for (const OwnControl& own : kOwnControls)
        if (own.setting == setting)
            return &own;
    return nullptr;
}

const SettingField* SettingOfControl(int control)
{
    for (const SettingField& setting : kSettingFields)
        if (setting.dialogLabel != nullptr && SettingControl(setting) == control)
            return &setting;
    return nullptr;
}

// A label with its mnemonic marked by "_" (as the GTK dialog shows it) in
// Windows' form, with "&".
std::string WindowsLabel(const char* label)
{
    std::string text;
    for (const char* c = label; *c != '\0'; ++c) {
        if (*c == '_')
            text += '&';
        else if (*c == '&')
            text += "&&";
        else
            text += *c;
    }
    return text;
}

std::wstring ResolutionText(int index)
{
    if (index == 0)
        return L"Desktop resolution";
    return std::to_wstring(kVideoModes[index].width) + L" \u00d7 " + std::to_wstring(kVideoModes[index].height);
}

// Lines ended by "\n" as a static control breaks them, without the last break.
std::string ControlText(const std::string& lines)
{
    std::string text;
    for (char c : lines) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The rectangle of `control` in the client area of `dialog`, in pixels.
RECT PlaceOf(HWND dialog, HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Dialog units of `dialog` in pixels, across and down.
POINT DialogUnits(HWND dialog, int across, int down)
{
    RECT units = {0, 0, across, down};
    MapDialogRect(dialog, &units);
    return {units.right, units.bottom};
}

}

int SettingControl(const SettingField& setting)
{
    const OwnControl* own = OwnControlOf(setting.name);
    return own != nullptr ? own->control : 0;
}

SettingsWindow::SettingsWindow(const SettingsLocations& locations, bool forAllUsers, std::ostream& err, std::string name)
    : locations(locations), err(err), name(std::move(name))
{
    // Makes Windows' controls take the look that the manifest asks for.
    const INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    machineOffered = MachineSettingsWritable(locations);
    const SettingsScope scope = forAllUsers && machineOffered ? SettingsScope::Machine : SettingsScope::User;
    const Result<Settings> starting = StartingSettings(locations, scope);
    if (starting)
        settings = *starting;
    // WM_INITDIALOG takes the window into `window`.
    CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, Procedure,
                       reinterpret_cast<LPARAM>(this));
    if (!window)
        return;
    const HWND dialog = Handle();
    if (machineOffered) {
        CheckDlgButton(dialog, IDC_FOR_ALL_USERS, scope == SettingsScope::Machine ? BST_CHECKED : BST_UNCHECKED);
    } else {
        // Nothing to choose: the line that says where OK saves takes its place.
        const HWND forAllUsersBox = GetDlgItem(dialog, IDC_FOR_ALL_USERS);
        const RECT place = PlaceOf(dialog, forAllUsersBox);
        ShowWindow(forAllUsersBox, SW_HIDE);
        SetWindowPos(GetDlgItem(dialog, IDC_TARGET), nullptr, place.left, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowChoices();
    ShowTarget();
    // Saving would be refused too; say so before any choice is made.
    if (!starting)
        ShowWriteFailure(scope, starting.Why());
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    // The keyboard starts at the first choice made: the clock's.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetNextDlgTabItem(dialog, nullptr, FALSE)), TRUE);
}

INT_PTR CALLBACK SettingsWindow::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<SettingsWindow*>(lParam)->Initialise(dialog);
        // The focus is set once the dialog is filled in and shown.
        return FALSE;
    }
    auto* self = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        self->Command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        // The window's close button, Alt+F4 or the end of the session: as Cancel.
        self->Close(false);
        return TRUE;
    default:
        return FALSE;
    }
}

void SettingsWindow::Initialise(HWND dialog)
{
    window.reset(dialog);
    // The labels of the settings with a control of their own are the table's,
    // in the same words as on Linux.
    for (const SettingField& setting : kSettingFields)
        if (const OwnControl* own = setting.dialogLabel != nullptr ? OwnControlOf(setting.name) : nullptr)
            SetDlgItemTextA(dialog, own->label, WindowsLabel(setting.dialogLabel).c_str());
    for (int index = 0; index < kVideoModeCount; ++index)
        SendDlgItemMessageW(dialog, IDC_RESOLUTION, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(ResolutionText(index).c_str()));
    SendDlgItemMessageW(dialog, IDC_ERROR_ICON, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_ERROR)), 0);
}

void SettingsWindow::Command(int control, int notification)
{
    if (control == IDOK) {
        Save();
        return;
    }
    if (control == IDCANCEL) {
        Close(false);
        return;
    }
    if (control == IDC_FOR_ALL_USERS && notification == BN_CLICKED) {
        ShowTarget();
        HideError();
        return;
    }
    if (ChoiceOf(control) != nullptr && notification == BN_CLICKED) {
        ChoiceClicked(control);
        return;
    }
    const SettingField* setting = SettingOfControl(control);
    if (setting == nullptr)
        return;
    if (setting->kind == SettingKind::Flag && notification == BN_CLICKED) {
        setting->Set(settings, IsDlgButtonChecked(Handle(), control) == BST_CHECKED ? 1 : 0);
    } else if (setting->kind == SettingKind::DisplayMode && notification == CBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessageW(Handle(), control, CB_GETCURSEL, 0, 0);
        if (index >= 0 && index < kVideoModeCount)
            setting->Set(settings, static_cast<std::int32_t>(index));
    }
}

void SettingsWindow::ChoiceClicked(int control)
{
    // The arrows may move the focus onto a button without checking it: the
    // click decides, and the group shows it.
    const RadioGroup& group = GroupOf(control);
    CheckRadioButton(Handle(), group.first, group.last, control);
    const CombinedChoice& choice = *ChoiceOf(control);
    if (!choice.chosen(settings))
        choice.apply(settings);
    for (int size : kClockSizeControls)
        EnableWindow(GetDlgItem(Handle(), size), settings.showClock != 0);
    MarkChosenTabStops();
}

void SettingsWindow::ShowChoices()
{
    const HWND dialog = Handle();
    for (const CombinedChoice& choice : kCombinedChoices)
        CheckDlgButton(dialog, choice.control, choice.chosen(settings) ? BST_CHECKED : BST_UNCHECKED);
    for (int size : kClockSizeControls)
        EnableWindow(GetDlgItem(dialog, size), settings.showClock != 0);
    for (const SettingField& setting : kSettingFields) {
        const int control = setting.dialogLabel != nullptr ? SettingControl(setting) : 0;
        if (control == 0)
            continue;
        const std::int32_t value = setting.Get(settings);
        switch (setting.kind) {
        case SettingKind::Flag:
            CheckDlgButton(dialog, control, value != 0 ? BST_CHECKED : BST_UNCHECKED);
            break;
        case SettingKind::DisplayMode:
            // A mode outside the table runs on the desktop's resolution, and
            // is kept as it is unless another resolution is chosen.
            SendDlgItemMessageW(dialog, control, CB_SETCURSEL, value >= 0 && value < kVideoModeCount ? value : 0, 0);
            break;
        }
    }
    MarkChosenTabStops();
}

void SettingsWindow::MarkChosenTabStops()
{
    // Tab goes to the chosen button of a group, as Windows users expect.
    for (const RadioGroup& group : kRadioGroups) {
        for (int control = group.first; control <= group.last; ++control) {
            const HWND button = GetDlgItem(Handle(), control);
            const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
            const bool chosen = IsDlgButtonChecked(Handle(), control) == BST_CHECKED;
            SetWindowLongPtrW(button, GWL_STYLE, chosen ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP});
        }
    }
}

SettingsScope SettingsWindow::Scope() const
{
    const bool machine = machineOffered && IsDlgButtonChecked(Handle(), IDC_FOR_ALL_USERS) == BST_CHECKED;
    return machine ? SettingsScope::Machine : SettingsScope::User;
}

void SettingsWindow::ShowTarget()
{
    std::string text;
    if (Scope() == SettingsScope::Machine) {
        text = "OK saves for every user who has no settings of their own, in " + locations.machine + ".";
        if (locations.OwnFileApplies())
            text += " Your own settings (" + locations.user + ") still apply to you.";
    } else {
        text = "OK saves for you only, in " + locations.user + ".";
    }
    SetDlgItemTextA(Handle(), IDC_TARGET, text.c_str());
}

void SettingsWindow::ShowError(const std::string& text)
{
    const HWND dialog = Handle();
    const HWND textControl = GetDlgItem(dialog, IDC_ERROR_TEXT);
    const std::string shown = ControlText(text);
    SetWindowTextA(textControl, shown.c_str());
    // As tall as its lines at the control's width, beside the icon.
    RECT place = PlaceOf(dialog, textControl);
    RECT measured = {0, 0, place.right - place.left, 0};
    const HDC context = GetDC(textControl);
    const HGDIOBJ previousFont = SelectObject(context,
                                              reinterpret_cast<HFONT>(SendMessageW(textControl, WM_GETFONT, 0, 0)));
    DrawTextA(context, shown.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(context, previousFont);
    ReleaseDC(textControl, context);
    const int textHeight = measured.bottom - measured.top;
    SetWindowPos(textControl, nullptr, 0, 0, place.right - place.left, textHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    SetErrorAreaHeight(std::max(textHeight, iconHeight) + DialogUnits(dialog, 0, 7).y);
    ShowWindow(GetDlgItem(dialog, IDC_ERROR_ICON), SW_SHOW);
    ShowWindow(textControl, SW_SHOW);
}

void SettingsWindow::HideError()
{
    ShowWindow(GetDlgItem(Handle(), IDC_ERROR_ICON), SW_HIDE);
    ShowWindow(GetDlgItem(Handle(), IDC_ERROR_TEXT), SW_HIDE);
    SetErrorAreaHeight(0);
}

void SettingsWindow::SetErrorAreaHeight(int height)
{
    const int shift = height - errorAreaHeight;
    if (shift == 0)
        return;
    const HWND dialog = Handle();
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const int control = GetDlgCtrlID(child);
        if (control == IDC_ERROR_ICON || control == IDC_ERROR_TEXT)
            continue;
        const RECT place = PlaceOf(dialog, child);
        SetWindowPos(child, nullptr, place.left, place.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT frame;
    GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    errorAreaHeight = height;
    InvalidateRect(dialog, nullptr, TRUE);
}

void SettingsWindow::ShowWriteFailure(SettingsScope scope, const Problem& problem)
{
    const std::string text = DescribeWriteFailure(TargetFile(locations, scope), scope, problem, name);
    // The lines begin as a continuation of "NAME: "; shown alone they are a
    // sentence of their own.
    std::string sentence = text;
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    ShowError(sentence);
    err << name << ": " << text << std::flush;
}

void SettingsWindow::Save()
{
    const SettingsScope scope = Scope();
    const Settings chosen = settings;
    const auto choose = [&chosen](Settings& s) { s = chosen; };
    const Result<Settings> written = ChangeSettings(locations, scope, choose);
    if (written)
        Close(true);
    else
        ShowWriteFailure(scope, written.Why());
}

void SettingsWindow::Close(bool byOk)
{
    closed = true;
    saved = byOk;
    ShowWindow(Handle(), SW_HIDE);
}

void SettingsWindow::Run()
{
    MSG message;
    while (!closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

int RunSettingsWindow(const SettingsLocations& locations, bool forAllUsers, std::ostream& err, const std::string& name)
{
    SettingsWindow window(locations, forAllUsers, err, name);
    if (window.Handle() == nullptr)
        return kNoDialog;
    window.Run();
    return 0;
}

}
