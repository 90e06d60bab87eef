#include <gtk/gtk.h>

#include "framework/drop_rules.hpp"
#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

namespace {

// These run before the web view's own handling, which they keep from a drag the framework takes.
// A drag the page started has the web view as its source.
bool taken(GtkWidget* view, GdkDragContext* context, gpointer data) {
    const bool from_the_page = gtk_drag_get_source_widget(context) == view;
    const WindowConfig& config = static_cast<WebWindow*>(data)->owner.config;
    return drop_taker(config.drag_drop_enabled, from_the_page) == DropTaker::Framework;
}

gboolean on_drag_motion(GtkWidget* view, GdkDragContext* context, gint, gint, guint time,
                        gpointer data) {
    if (!taken(view, context, data))
        return FALSE;
    // A copy, whatever the source offers: nothing of the source is ever moved or deleted.
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

void on_drag_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer data) {
    if (taken(view, context, data))
        g_signal_stop_emission_by_name(view, "drag-leave");
}

gboolean on_drag_drop(GtkWidget* view, GdkDragContext* context, gint, gint, guint time,
                      gpointer data) {
    if (!taken(view, context, data))
        return FALSE;
    GdkAtom target = gtk_drag_dest_find_target(view, context, nullptr);
    if (target == GDK_NONE)
        gtk_drag_finish(context, FALSE, FALSE, time);
    else
        gtk_drag_get_data(view, context, target, time);
    return TRUE;
}

// What was dropped goes nowhere: the page stays as it was.
void on_drag_data_received(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData*,
                           guint, guint time, gpointer data) {
    if (!taken(view, context, data))
        return;
    g_signal_stop_emission_by_name(view, "drag-data-received");
    gtk_drag_finish(context, TRUE, FALSE, time);
}

} // namespace

void connect_drops(WebWindow& window) {
    g_signal_connect(window.view, "drag-motion", G_CALLBACK(on_drag_motion), &window);
    g_signal_connect(window.view, "drag-leave", G_CALLBACK(on_drag_leave), &window);
    g_signal_connect(window.view, "drag-drop", G_CALLBACK(on_drag_drop), &window);
    g_signal_connect(window.view, "drag-data-received", G_CALLBACK(on_drag_data_received), &window);
}

} // namespace tela::gtk
