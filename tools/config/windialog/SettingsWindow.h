#pragma once

#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsTable.h"

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <windows.h>

namespace tarnwood {

// config's settings dialog on Windows, made from the template IDD_SETTINGS
// of SettingsDialog.rc, which the program must link: a control for every
// setting, OK to save the choices and Cancel (also Escape, or closing the
// window) to leave every file as it was. It saves to the user's own file, or
// to the machine-wide one when "Save for all users of this computer" is
// ticked (offered only when this process may write that file; ticked at the
// start when `forAllUsers` is set). Saving changes exactly the fields chosen
// in the dialog, through ChangeSettings, as config --set does.
//
// A settings file that cannot be read is shown as an error from the start,
// and a save that fails shows why; the dialog stays open and nothing is
// written. The same words go to `err`, prefixed with `name` (the program as
// invoked, also named in advice to run it).
class SettingsWindow {
public:
    // Makes the dialog and shows it; Handle() is null when Windows could not
    // make it (no desktop to show it on).
    SettingsWindow(const SettingsLocations& locations, bool forAllUsers, std::ostream& err, std::string name);
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    HWND Handle() const { return window.get(); }

    // Handles this thread's messages, with the dialog's keyboard (Tab, the
    // arrows, Alt+mnemonics, Enter for OK, Escape for Cancel), until the
    // dialog is closed.
    void Run();

    // Whether OK saved or the dialog was cancelled; the window is then
    // hidden, and destroyed with this object.
    bool Closed() const { return closed; }
    // Whether it was closed by OK, after saving.
    bool Saved() const { return saved; }

private:
    struct WindowDestroyer {
        void operator()(HWND handle) const { DestroyWindow(handle); }
    };
    using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void Initialise(HWND dialog);
    void Command(int control, int notification);
    void ChoiceClicked(int control);
    void ShowChoices();
    void MarkChosenTabStops();
    void ShowTarget();
    void ShowError(const std::string& text);
    void HideError();
    // Moves every control below the error area and sizes the dialog so that
    // the area is `height` pixels tall (0: no error shown).
    void SetErrorAreaHeight(int height);
    // Shows why the settings cannot be changed, and writes it to `err`.
    void ShowWriteFailure(SettingsScope scope, const Problem& problem);
    SettingsScope Scope() const;
    void Save();
    void Close(bool byOk);

    SettingsLocations locations;
    std::ostream& err;
    const std::string name;
    // The choices as shown; the fields that no control changed keep the
    // bytes they were read with.
    Settings settings;
    // Whether this process may write the machine-wide file, so that the
    // dialog offers to save there.
    bool machineOffered = false;
    OwnedWindow window;
    int errorAreaHeight = 0;
    bool closed = false;
    bool saved = false;
};

// The control of the dialog's template that stands for `setting` alone (a
// check box, or the list of screen resolutions), for the settings of
// kSettingFields that have a dialogLabel; 0 for the others, which the clock's
// and the calendar's choices set together.
int SettingControl(const SettingField& setting);

// config's dialog on Windows (a SettingsDialog, see ConfigProgram.h): shows a
// SettingsWindow and returns 0 once it is closed, or kNoDialog when it cannot
// be shown.
int RunSettingsWindow(const SettingsLocations& locations, bool forAllUsers, std::ostream& err, const std::string& name);

}
