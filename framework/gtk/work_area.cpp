/*
 * Finds the usable area of the monitor a window is on, falling back to the primary monitor when
 * the window is not realized and then to the display's first monitor.
 */
#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

std::optional<GdkRectangle> work_area(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
    GdkMonitor* monitor = shown ? gdk_display_get_monitor_at_window(display, shown)
                                : gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return std::nullopt;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return area;
}

} // namespace tela::gtk
