#include "framework/gtk/web_window.hpp"
#include "framework/maximize_alone.hpp"

// Last: X11's headers define macros (Status, None) that names above would meet.
#include <gdk/gdkx.h>

namespace tela::gtk {

namespace {

// Whether a window manager on the window's screen answers a request to maximize it.
bool window_manager(GtkWindow* window) {
    GdkScreen* screen = gtk_window_get_screen(window);
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_SCREEN(screen))
        return gdk_x11_screen_supports_net_wm_hint(
                   screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")) &&
               gdk_x11_screen_supports_net_wm_hint(
                   screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_HORZ"));
#endif
    // Elsewhere (Wayland) the compositor always manages the windows.
    (void)screen;
    return true;
}

} // namespace

void fill_work_area_alone(GtkWindow* window, GtkWidget* view, const WindowConfig& config) {
    const bool managed = window_manager(window);
    Area area;
    if (!managed) {
        // Made now, where it will open: that monitor is the one it fills.
        gtk_widget_realize(GTK_WIDGET(window));
        const GdkRectangle r = work_area(window).value_or(GdkRectangle{});
        area = {r.x, r.y, r.width, r.height};
    }
    auto alone = maximize_alone(config.maximized && config.resizable, managed, area,
                                static_cast<int>(config.min_width.value_or(0)),
                                static_cast<int>(config.min_height.value_or(0)));
    if (!alone)
        return;
    gtk_widget_set_size_request(view, alone->min_width > 0 ? alone->min_width : -1,
                                alone->min_height > 0 ? alone->min_height : -1);
    gtk_window_move(window, alone->area.x, alone->area.y);
    gtk_window_resize(window, alone->area.width, alone->area.height);
}

} // namespace tela::gtk
