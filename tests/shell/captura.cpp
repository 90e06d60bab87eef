// Saves a picture of the whole X screen as PNG, for GUI tests to look at.
#include <cstdio>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    if (argc != 2 || !gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "usage: captura FILE.png (with a display)\n");
        return 2;
    }
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* picture = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                                    gdk_window_get_height(root));
    GError* error = nullptr;
    if (!picture || !gdk_pixbuf_save(picture, argv[1], "png", &error, nullptr)) {
        std::fprintf(stderr, "captura: %s\n", error ? error->message : "no picture");
        return 1;
    }
    g_object_unref(picture);
    return 0;
}
