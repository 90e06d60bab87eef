// Saves a window of the X display ("root" for the whole screen) as a PNG image.
//   captura <window id|root> <file.png>
#include <cstdio>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || !gtk_init_check(nullptr, nullptr)) {
        std::fputs("usage: captura <window id|root> <file.png> (with a display)\n", stderr);
        return 2;
    }
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* window =
        std::string(argv[1]) == "root"
            ? gdk_get_default_root_window()
            : gdk_x11_window_foreign_new_for_display(display, std::strtoul(argv[1], nullptr, 0));
    if (window == nullptr)
        return 1;
    GdkPixbuf* image = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                  gdk_window_get_height(window));
    if (image == nullptr || !gdk_pixbuf_save(image, argv[2], "png", nullptr, nullptr))
        return 1;
    g_object_unref(image);
    return 0;
}
