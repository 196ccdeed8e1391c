/*
 * Runs the dialog's preview: GTK callbacks on the drawing area drive a PreviewPlayer child that
 * draws into the area's native X window. Mapping the area sets `ready` and starts the first run,
 * and later choices go through ScheduleRestart, whose single debounce timer calls Restart. Restart
 * also arms a repeating check that reports a player that has ended. Both timer ids are zeroed once
 * their sources are gone, so Stop removes only what is still pending.
 */
#include "tools/config/dialog/PreviewPane.h"

#include "platform/LaunchProgram.h"
#include "platform/RegistryString.h"
#include "tools/config/dialog/SettingsDialog.h"

#include <gdk/gdkx.h>
#include <utility>

namespace tarnwood {

namespace {

// The size requested for the area, the least the dialog may give it.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;
// Choices often come in quick runs (clicking through the resolutions); the
// player restarts once they settle.
constexpr unsigned kRestartDelayMs = 250;
// How often OnCheckPlayer polls whether the player has ended.
constexpr unsigned kPlayerCheckMs = 500;

}

PreviewPane::PreviewPane(const Settings& settings, std::function<void(const std::string&)> warn)
    : settings(settings), warn(std::move(warn))
{
    area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, kPreviewWidth, kPreviewHeight);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), this);
    // Connected after the default handler, so the area's GdkWindow exists when OnMapped calls
    // Restart.
    g_signal_connect_after(area, "map", G_CALLBACK(OnMapped), this);
}

PreviewPane::~PreviewPane()
{
    Stop();
}

void PreviewPane::Stop()
{
    if (restartSource != 0)
        g_source_remove(restartSource);
    if (checkSource != 0)
        g_source_remove(checkSource);
    // Zeroed so a later Stop or ScheduleRestart does not remove a source that is already gone.
    restartSource = checkSource = 0;
    player.Stop();
}

void PreviewPane::ScheduleRestart()
{
    if (!ready)
        return;
    // Each new choice pushes the restart back: three choices 100 ms apart give one restart, 250 ms
    // after the last.
    if (restartSource != 0)
        g_source_remove(restartSource);
    restartSource = g_timeout_add(kRestartDelayMs, OnRestartDue, this);
}

gboolean PreviewPane::OnRestartDue(gpointer self)
{
    auto* pane = static_cast<PreviewPane*>(self);
    // Cleared because returning G_SOURCE_REMOVE ends this source, so Stop must not remove it
    // again.
    pane->restartSource = 0;
    pane->Restart();
    return G_SOURCE_REMOVE;
}

void PreviewPane::OnMapped(GtkWidget*, gpointer self)
{
    auto* pane = static_cast<PreviewPane*>(self);
    // Only the first map starts the player; later maps do nothing here.
    if (pane->ready)
        return;
    pane->ready = true;
    pane->Restart();
}

gboolean PreviewPane::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self)
{
    // Black until the player's first frame, and wherever it has not drawn.
    if (static_cast<PreviewPane*>(self)->player.Pid() > 0)
        return TRUE;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    cairo_fill(cr);
    return TRUE;
}

void PreviewPane::Restart()
{
    GdkWindow* window = gtk_widget_get_window(area);
    // Not realized yet: there is no window to draw into.
    if (window == nullptr)
        return;
    // The player draws into an X window of its own: the area's own window
    // is made a real one for it.
    if (!gdk_window_ensure_native(window) || !GDK_IS_X11_WINDOW(window)) {
        warn("The preview cannot be shown on this display.");
        return;
    }
    const unsigned long xid = gdk_x11_window_get_xid(window);
    // The window must exist on the server before another program draws in it.
    gdk_display_sync(gtk_widget_get_display(area));
    player.Stop();
    const std::string playerPath = InstallDirectory().Join(ProgramFileName("Tarnwood.exe"));
    if (const Problem problem = player.Start(PreviewCommand(playerPath, xid, settings))) {
        warn("The preview could not be started: " + playerPath + ": " + problem.Text() + ".");
        gtk_widget_queue_draw(area);
        return;
    }
    // One check timer serves every run, so it is armed once and stays until Stop.
    if (checkSource == 0)
        checkSource = g_timeout_add(kPlayerCheckMs, OnCheckPlayer, this);
}

gboolean PreviewPane::OnCheckPlayer(gpointer self)
{
    auto* pane = static_cast<PreviewPane*>(self);
    std::string ended;
    // No player, or still running: keep polling. Running reaps an ended player and sets its pid to
    // -1, so each end is warned once.
    if (pane->player.Pid() <= 0 || pane->player.Running(ended))
        return G_SOURCE_CONTINUE;
    pane->warn("The preview stopped: the player " + ended + ".");
    // Redraw so the area goes back to black.
    gtk_widget_queue_draw(pane->area);
    return G_SOURCE_CONTINUE;
}

}
