#include "tools/config/dialog/SettingsDialog.h"

#include "app/settings/SettingAssignment.h"
#include "app/settings/SettingsTable.h"
#include "tools/config/ConfigProgram.h"
#include "tools/config/dialog/PreviewPane.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <memory>
#include <vector>

namespace tarnwood {

namespace {

constexpr int kPreviewFrameMicroseconds = 33000;

// One radio button of a choice that stands for several settings: its label,
// whether the settings read as this choice, and what choosing it changes.
// Only the fields that the choice decides change; the rest keep their bytes,
// so the saved file differs from the old one in exactly what was chosen.
// The buttons of one group read as chosen for exactly one state each.
struct CombinedChoice {
    const char* label;
    bool (*chosen)(const Settings&);
    void (*apply)(Settings&);
};

// showClock, analogClock and clock24Hour.
constexpr CombinedChoice kClockChoices[] = {
    {"_No clock", [](const Settings& s) { return s.showClock == 0; }, [](Settings& s) { s.showClock = 0; }},
    {"Digital, _12-hour", [](const Settings& s) { return s.showClock != 0 && s.analogClock == 0 && s.clock24Hour == 0; },
     [](Settings& s) {
         s.showClock = 1;
         s.analogClock = 0;
         s.clock24Hour = 0;
     }},
    {"Digital, _24-hour", [](const Settings& s) { return s.showClock != 0 && s.analogClock == 0 && s.clock24Hour != 0; },
     [](Settings& s) {
         s.showClock = 1;
         s.analogClock = 0;
         s.clock24Hour = 1;
     }},
    {"_Analogue, with hands", [](const Settings& s) { return s.showClock != 0 && s.analogClock != 0; },
     [](Settings& s) {
         s.showClock = 1;
         s.analogClock = 1;
     }},
};

// largeClock, shown beside the clock's choice.
constexpr CombinedChoice kClockSizes[] = {
    {"_Small", [](const Settings& s) { return s.largeClock == 0; }, [](Settings& s) { s.largeClock = 0; }},
    {"_Large", [](const Settings& s) { return s.largeClock != 0; }, [](Settings& s) { s.largeClock = 1; }},
};

// showCalendar and calendarRus.
constexpr CombinedChoice kCalendarChoices[] = {
    {"No cal_endar", [](const Settings& s) { return s.showCalendar == 0; }, [](Settings& s) { s.showCalendar = 0; }},
    {"Weeks start on Sun_day", [](const Settings& s) { return s.showCalendar != 0 && s.calendarRus == 0; },
     [](Settings& s) {
         s.showCalendar = 1;
         s.calendarRus = 0;
     }},
    {"Weeks start on _Monday", [](const Settings& s) { return s.showCalendar != 0 && s.calendarRus != 0; },
     [](Settings& s) {
         s.showCalendar = 1;
         s.calendarRus = 1;
     }},
};

std::string ResolutionText(int index)
{
    if (index == 0)
        return "Desktop resolution";
    return std::to_string(kVideoModes[index].width) + " \u00d7 " + std::to_string(kVideoModes[index].height);
}

class Dialog {
public:
    // `name`: the program as invoked, in the dialog's lines on standard error
    // and in advice to run it.
    Dialog(const SettingsLocations& locations, bool forAllUsers, std::ostream& err, const std::string& name);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs until OK has saved or the dialog is cancelled or closed.
    void Run();

private:
    // The dialog's own control for a setting of kSettingFields that has a
    // dialogLabel: a check button for a flag, a drop-down list for a
    // display mode.
    struct SettingControl {
        const SettingField* setting;
        GtkWidget* widget;
    };

    GtkWidget* AddRadio(GtkWidget* box, GtkWidget* group, const char* label);
    // One radio group in `box`, a button for each of `choices`, in order.
    template <std::size_t N> void AddChoices(GtkWidget* box, const CombinedChoice (&choices)[N]);
    GtkWidget* Heading(const char* text);
    void AddSettingControl(GtkWidget* box, const SettingField& setting);
    void Build(bool forAllUsers);
    GtkWidget* BuildWindow();
    void BuildInfoBar(GtkWidget* content);
    void BuildPreview(GtkWidget* columns);
    void BuildClockChoices(GtkWidget* column);
    void BuildCalendarChoices(GtkWidget* column);
    void BuildScreenChoices(GtkWidget* column);
    void BuildSaving(GtkWidget* content, bool forAllUsers);
    const SettingControl* ControlOf(GtkWidget* widget) const;
    void ShowChoices();
    void ShowTarget();
    void ShowError(const std::string& text, GtkMessageType type);
    // Shows why settings cannot be changed, and writes it to `err` too, for
    // the session's log, where the dialog may be long gone.
    void ShowWriteFailure(SettingsScope scope, const Problem& problem);
    void HideError();
    void ChoiceChanged();
    bool Save();
    SettingsScope Scope() const;

    static void OnToggled(GtkToggleButton* button, gpointer self);
    static void OnDisplayMode(GtkComboBox* combo, gpointer self);
    static void OnForAllUsers(GtkToggleButton* button, gpointer self);
    static gboolean OnEndSignal(gpointer self);

    SettingsLocations locations;
    std::ostream& err;
    const std::string name;
    Settings settings;
    PreviewPane preview{settings, [this](const std::string& text) { ShowError(text, GTK_MESSAGE_WARNING); }};
    bool loading = false;
    std::vector<guint> signalSources;

    GtkWidget* dialog = nullptr;
    GtkWidget* infoBar = nullptr;
    GtkWidget* infoLabel = nullptr;
    GtkWidget* previewNote = nullptr;
    // The radio buttons of the combined choices, and the clock's size
    // buttons, which only a shown clock makes sense for.
    struct ChoiceButton {
        GtkWidget* widget;
        const CombinedChoice* choice;
    };
    std::vector<ChoiceButton> choiceButtons;
    std::vector<GtkWidget*> clockSizeButtons;
    std::vector<SettingControl> settingControls;
    GtkWidget* forAllUsersBox = nullptr;
    GtkWidget* targetLabel = nullptr;
};

Dialog::Dialog(const SettingsLocations& locations, bool forAllUsers, std::ostream& err, const std::string& name)
    : locations(locations), err(err), name(name)
{
    const bool machine = forAllUsers && MachineSettingsWritable(locations);
    const SettingsScope scope = machine ? SettingsScope::Machine : SettingsScope::User;
    const Result<Settings> starting = StartingSettings(locations, scope);
    if (starting)
        settings = *starting;
    Build(machine);
    ShowChoices();
    ShowTarget();
    // Saving would be refused too; say so before any choice is made.
    if (!starting)
        ShowWriteFailure(scope, starting.Why());
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        signalSources.push_back(g_unix_signal_add(number, OnEndSignal, this));
}

Dialog::~Dialog()
{
    for (guint source : signalSources)
        g_source_remove(source);
    // The player goes before its window does.
    preview.Stop();
    gtk_widget_destroy(dialog);
    while (gtk_events_pending())
        gtk_main_iteration();
}

GtkWidget* Dialog::AddRadio(GtkWidget* box, GtkWidget* group, const char* label)
{
    GtkWidget* radio = group == nullptr ? gtk_radio_button_new_with_mnemonic(nullptr, label)
                                        : gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(group), label);
    gtk_box_pack_start(GTK_BOX(box), radio, FALSE, FALSE, 0);
    g_signal_connect(radio, "toggled", G_CALLBACK(OnToggled), this);
    return radio;
}

template <std::size_t N> void Dialog::AddChoices(GtkWidget* box, const CombinedChoice (&choices)[N])
{
    GtkWidget* group = nullptr;
    for (const CombinedChoice& choice : choices) {
        GtkWidget* radio = AddRadio(box, group, choice.label);
        group = group != nullptr ? group : radio;
        choiceButtons.push_back({radio, &choice});
    }
}

GtkWidget* Dialog::Heading(const char* text)
{
    GtkWidget* label = gtk_label_new(nullptr);
    gchar* markup = g_markup_printf_escaped("<b>%s</b>", text);
    gtk_label_set_markup(GTK_LABEL(label), markup);
    g_free(markup);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

void Dialog::AddSettingControl(GtkWidget* box, const SettingField& setting)
{
    switch (setting.kind) {
    case SettingKind::Flag: {
        GtkWidget* check = gtk_check_button_new_with_mnemonic(setting.dialogLabel);
        gtk_box_pack_start(GTK_BOX(box), check, FALSE, FALSE, 0);
        g_signal_connect(check, "toggled", G_CALLBACK(OnToggled), this);
        settingControls.push_back({&setting, check});
        break;
    }
    case SettingKind::DisplayMode: {
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
        GtkWidget* label = gtk_label_new_with_mnemonic(setting.dialogLabel);
        GtkWidget* modes = gtk_combo_box_text_new();
        for (int index = 0; index < kVideoModeCount; ++index)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(modes), ResolutionText(index).c_str());
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), modes);
        gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(row), modes, FALSE, FALSE, 0);
        gtk_widget_set_margin_top(row, 4);
        gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
        g_signal_connect(modes, "changed", G_CALLBACK(OnDisplayMode), this);
        settingControls.push_back({&setting, modes});
        break;
    }
    }
}

void Dialog::Build(bool forAllUsers)
{
    GtkWidget* content = BuildWindow();
    BuildInfoBar(content);
    GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
    gtk_box_pack_start(GTK_BOX(content), columns, TRUE, TRUE, 0);
    BuildPreview(columns);
    GtkWidget* choices = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_box_pack_start(GTK_BOX(columns), choices, TRUE, TRUE, 0);
    BuildClockChoices(choices);
    BuildCalendarChoices(choices);
    BuildScreenChoices(choices);
    BuildSaving(content, forAllUsers);
    gtk_widget_show_all(content);
    gtk_widget_hide(infoBar);
}

// The dialog with its buttons; returns the area for its content.
GtkWidget* Dialog::BuildWindow()
{
    dialog = gtk_dialog_new_with_buttons("Tarnwood Settings", nullptr, GTK_DIALOG_MODAL, "_Cancel", GTK_RESPONSE_CANCEL,
                                         "_OK", GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 12);
    gtk_box_set_spacing(GTK_BOX(content), 12);
    return content;
}

// The bar above the controls for errors and warnings, hidden until one comes.
void Dialog::BuildInfoBar(GtkWidget* content)
{
    infoBar = gtk_info_bar_new();
    infoLabel = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(infoLabel), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(infoLabel), 70);
    gtk_label_set_selectable(GTK_LABEL(infoLabel), TRUE);
    gtk_label_set_xalign(GTK_LABEL(infoLabel), 0.0f);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(infoBar))), infoLabel);
    gtk_box_pack_start(GTK_BOX(content), infoBar, FALSE, FALSE, 0);
}

void Dialog::BuildPreview(GtkWidget* columns)
{
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_box_pack_start(GTK_BOX(columns), column, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), Heading("Preview"), FALSE, FALSE, 0);
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(frame), preview.Area());
    gtk_box_pack_start(GTK_BOX(column), frame, FALSE, FALSE, 0);
    previewNote = gtk_label_new("The screensaver as it will look with these choices.");
    gtk_label_set_xalign(GTK_LABEL(previewNote), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(previewNote), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(previewNote), 40);
    gtk_style_context_add_class(gtk_widget_get_style_context(previewNote), GTK_STYLE_CLASS_DIM_LABEL);
    gtk_box_pack_start(GTK_BOX(column), previewNote, FALSE, FALSE, 0);
}

// showClock, analogClock, clock24Hour and largeClock, as one choice of
// clock and one of its size.
void Dialog::BuildClockChoices(GtkWidget* column)
{
    gtk_box_pack_start(GTK_BOX(column), Heading("Clock"), FALSE, FALSE, 0);
    AddChoices(column, kClockChoices);
    GtkWidget* sizeRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_box_pack_start(GTK_BOX(sizeRow), gtk_label_new("Size:"), FALSE, FALSE, 0);
    const std::size_t firstSize = choiceButtons.size();
    AddChoices(sizeRow, kClockSizes);
    for (std::size_t i = firstSize; i < choiceButtons.size(); ++i)
        clockSizeButtons.push_back(choiceButtons[i].widget);
    gtk_box_pack_start(GTK_BOX(column), sizeRow, FALSE, FALSE, 0);
}

// showCalendar and calendarRus, as one choice.
void Dialog::BuildCalendarChoices(GtkWidget* column)
{
    GtkWidget* heading = Heading("Calendar");
    gtk_widget_set_margin_top(heading, 8);
    gtk_box_pack_start(GTK_BOX(column), heading, FALSE, FALSE, 0);
    AddChoices(column, kCalendarChoices);
}

// Every other setting, with a control of its own, in the table's order.
void Dialog::BuildScreenChoices(GtkWidget* column)
{
    GtkWidget* heading = Heading("Screen");
    gtk_widget_set_margin_top(heading, 8);
    gtk_box_pack_start(GTK_BOX(column), heading, FALSE, FALSE, 0);
    for (const SettingField& setting : kSettingFields)
        if (setting.dialogLabel != nullptr)
            AddSettingControl(column, setting);
}

// Where OK saves: the choice of the machine-wide file, when this process may
// write it, and the path that OK writes.
void Dialog::BuildSaving(GtkWidget* content, bool forAllUsers)
{
    GtkWidget* saving = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_box_pack_end(GTK_BOX(content), saving, FALSE, FALSE, 0);
    if (MachineSettingsWritable(locations)) {
        forAllUsersBox = gtk_check_button_new_with_mnemonic("Save for all _users of this computer");
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(forAllUsersBox), forAllUsers);
        g_signal_connect(forAllUsersBox, "toggled", G_CALLBACK(OnForAllUsers), this);
        gtk_box_pack_start(GTK_BOX(saving), forAllUsersBox, FALSE, FALSE, 0);
    }
    targetLabel = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(targetLabel), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(targetLabel), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(targetLabel), 80);
    gtk_style_context_add_class(gtk_widget_get_style_context(targetLabel), GTK_STYLE_CLASS_DIM_LABEL);
    gtk_box_pack_start(GTK_BOX(saving), targetLabel, FALSE, FALSE, 0);
}

SettingsScope Dialog::Scope() const
{
    const bool machine = forAllUsersBox != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(forAllUsersBox));
    return machine ? SettingsScope::Machine : SettingsScope::User;
}

const Dialog::SettingControl* Dialog::ControlOf(GtkWidget* widget) const
{
    for (const SettingControl& control : settingControls)
        if (control.widget == widget)
            return &control;
    return nullptr;
}

void Dialog::ShowChoices()
{
    loading = true;
    for (const ChoiceButton& button : choiceButtons)
        if (button.choice->chosen(settings))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button.widget), TRUE);
    for (GtkWidget* size : clockSizeButtons)
        gtk_widget_set_sensitive(size, settings.showClock != 0);
    for (const SettingControl& control : settingControls) {
        const std::int32_t value = control.setting->Get(settings);
        switch (control.setting->kind) {
        case SettingKind::Flag:
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.widget), value != 0);
            break;
        case SettingKind::DisplayMode:
            // A mode outside the table runs on the desktop's resolution, and
            // is kept as it is unless another resolution is chosen.
            gtk_combo_box_set_active(GTK_COMBO_BOX(control.widget), value >= 0 && value < kVideoModeCount ? value : 0);
            break;
        }
    }
    loading = false;
}

void Dialog::ShowTarget()
{
    std::string text;
    if (Scope() == SettingsScope::Machine) {
        text = "OK saves for every user who has no settings of their own, in " + locations.machine + ".";
        if (locations.OwnFileApplies())
            text += " Your own settings (" + locations.user + ") still apply to you.";
    } else {
        text = "OK saves for you only, in " + locations.user + ".";
    }
    gtk_label_set_text(GTK_LABEL(targetLabel), text.c_str());
}

void Dialog::ShowError(const std::string& text, GtkMessageType type)
{
    gtk_info_bar_set_message_type(GTK_INFO_BAR(infoBar), type);
    gtk_label_set_text(GTK_LABEL(infoLabel), text.c_str());
    gtk_widget_show(infoBar);
}

void Dialog::ShowWriteFailure(SettingsScope scope, const Problem& problem)
{
    const std::string text = DescribeWriteFailure(TargetFile(locations, scope), scope, problem, name);
    // The lines begin as a continuation of "NAME: "; shown alone they are
    // a sentence of their own.
    std::string sentence = text;
    sentence[0] = static_cast<char>(g_ascii_toupper(sentence[0]));
    ShowError(sentence, GTK_MESSAGE_ERROR);
    err << name << ": " << text << std::flush;
}

void Dialog::HideError()
{
    gtk_widget_hide(infoBar);
}

void Dialog::OnToggled(GtkToggleButton* button, gpointer self)
{
    auto* d = static_cast<Dialog*>(self);
    if (d->loading)
        return;
    GtkWidget* widget = GTK_WIDGET(button);
    const bool active = gtk_toggle_button_get_active(button);
    Settings& s = d->settings;
    if (const SettingControl* control = d->ControlOf(widget)) {
        control->setting->Set(s, active ? 1 : 0);
    } else {
        // A radio group toggles twice per choice; only the newly chosen one
        // counts.
        if (!active)
            return;
        for (const ChoiceButton& choice : d->choiceButtons)
            if (choice.widget == widget)
                choice.choice->apply(s);
    }
    for (GtkWidget* size : d->clockSizeButtons)
        gtk_widget_set_sensitive(size, s.showClock != 0);
    d->ChoiceChanged();
}

void Dialog::OnDisplayMode(GtkComboBox* combo, gpointer self)
{
    auto* d = static_cast<Dialog*>(self);
    const int active = gtk_combo_box_get_active(combo);
    const SettingControl* control = d->ControlOf(GTK_WIDGET(combo));
    if (d->loading || active < 0 || control == nullptr)
        return;
    control->setting->Set(d->settings, active);
    d->ChoiceChanged();
}

void Dialog::OnForAllUsers(GtkToggleButton*, gpointer self)
{
    auto* d = static_cast<Dialog*>(self);
    d->ShowTarget();
    d->HideError();
}

void Dialog::ChoiceChanged()
{
    preview.ScheduleRestart();
}

gboolean Dialog::OnEndSignal(gpointer self)
{
    // Ended from outside: close as Cancel would, so the player ends first.
    gtk_dialog_response(GTK_DIALOG(static_cast<Dialog*>(self)->dialog), GTK_RESPONSE_CANCEL);
    return G_SOURCE_CONTINUE;
}

bool Dialog::Save()
{
    const SettingsScope scope = Scope();
    const Settings chosen = settings;
    const auto choose = [&chosen](Settings& s) { s = chosen; };
    const Result<Settings> written = ChangeSettings(locations, scope, choose);
    if (written)
        return true;
    ShowWriteFailure(scope, written.Why());
    return false;
}

void Dialog::Run()
{
    gtk_widget_show(dialog);
    for (;;) {
        const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
        if (response != GTK_RESPONSE_OK || Save())
            return;
    }
}

}

std::vector<std::string> PreviewCommand(const std::string& playerPath, unsigned long windowId, const Settings& settings)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", windowId);
    std::vector<std::string> command = {playerPath, "--window-id", id, "--delay",
                                        std::to_string(kPreviewFrameMicroseconds)};
    for (const std::string& assignment : SettingAssignments(settings)) {
        command.push_back("--set");
        command.push_back(assignment);
    }
    return command;
}

int RunSettingsDialog(const SettingsLocations& locations, bool forAllUsers, std::ostream& err, const std::string& name)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return kNoDialog;
    // The preview needs X window ids, so the dialog is an X client even
    // under a Wayland session (through Xwayland).
    gdk_set_allowed_backends("x11");
    g_set_prgname(name.c_str());
    g_set_application_name("Tarnwood Settings");
    if (!gtk_init_check(nullptr, nullptr)) {
        err << name << ": cannot open the X display " << display << " for the settings dialog.\n";
        return kNoDialog;
    }
    Dialog dialog(locations, forAllUsers, err, name);
    dialog.Run();
    return 0;
}

}
