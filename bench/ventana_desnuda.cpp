// A bare WebKitGTK window loading one URL: the baseline the programs' start-up is measured
// against. Maximised at 1366x820 like the shell's window, or, given a width and a height, fixed
// at that size and centred like the installer's.
#include <cstdlib>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2 && argc != 4)
        return 2;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    if (argc == 4) {
        gtk_widget_set_size_request(view, std::atoi(argv[2]), std::atoi(argv[3]));
        gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    } else {
        gtk_window_set_default_size(GTK_WINDOW(window), 1366, 820);
        gtk_window_maximize(GTK_WINDOW(window));
    }
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
