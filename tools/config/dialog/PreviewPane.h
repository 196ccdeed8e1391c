#pragma once

#include "app/settings/Settings.h"
#include "tools/config/dialog/PreviewPlayer.h"

#include <functional>
#include <gtk/gtk.h>
#include <string>

namespace tarnwood {

// The dialog's live preview: a drawing area that the scene player draws into
// through the area's own X window. The player starts when the area is first
// shown, and again with the settings of that moment once a run of choices
// has settled. The area is black until the player's first frame and after
// the player has ended. Warnings (no X window for the area, a player that
// cannot start or has stopped) go to `warn` as one sentence each.
class PreviewPane {
public:
    // `settings` is read at each start and must outlive the pane.
    PreviewPane(const Settings& settings, std::function<void(const std::string&)> warn);
    ~PreviewPane();
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    // The drawing area, for the dialog to pack; GTK owns it once packed.
    GtkWidget* Area() const { return area; }
    // Starts the player again with the settings once choices stop coming
    // for a moment. Nothing before the area has been shown.
    void ScheduleRestart();
    // Ends the player and every timer: before the area's window goes.
    void Stop();

private:
    void Restart();
    static void OnMapped(GtkWidget* widget, gpointer self);
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnRestartDue(gpointer self);
    static gboolean OnCheckPlayer(gpointer self);

    const Settings& settings;
    std::function<void(const std::string&)> warn;
    PreviewPlayer player;
    GtkWidget* area = nullptr;
    bool ready = false;
    guint restartSource = 0;
    guint checkSource = 0;
};

}
