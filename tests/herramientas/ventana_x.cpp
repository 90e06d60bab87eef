// What the GUI tests do to a window from outside, as the user and the system would:
//   ventana_x cerrar <id>                 asks the window to close (as a window manager does)
//   ventana_x restaurar <id>              asks the window manager to restore the window from
//                                         maximized (as the user does on its title bar)
//   ventana_x minimizada <id> <segundos>  exits 0 once the window asks to be minimised
//   ventana_x captura <id|root> <png>     saves what the window (or the whole screen) shows
//   ventana_x columna <id> <x>            prints the colour of each pixel of the window's column
//                                         x, top to bottom, one "rrggbb" a line
//   ventana_x fila <id> <y>               the same for its row y, left to right
//   ventana_x soltar <x> <y> <uri>        drags <uri> with the pointer and drops it at x, y
//   ventana_x soltar-texto <x> <y> <t>    the same with the plain text <t>
//   ventana_x hora                        prints the X server's time now, as a launcher stamps it
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>
#include <thread>

namespace {

Window ventana(const char* texto) {
    return static_cast<Window>(std::strtoul(texto, nullptr, 0));
}

// A client message of the given type about the window `w`, its data still to fill.
XEvent mensaje(Display* x, Window w, const char* tipo) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, tipo, False);
    e.xclient.format = 32;
    return e;
}

int cerrar(Display* x, Window w) {
    XEvent e = mensaje(x, w, "WM_PROTOCOLS");
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &e);
    XSync(x, False); // sent before this tool ends: a flush alone at times lost it
    return 0;
}

int restaurar(Display* x, Window w) {
    XEvent e = mensaje(x, w, "_NET_WM_STATE");
    e.xclient.data.l[0] = 0; // remove
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 2; // from the user
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XSync(x, False);
    return 0;
}

// A window asks to be iconified with a WM_CHANGE_STATE message to the root window, which a
// window manager would act on; here nobody does, so the message itself is what is seen.
int minimizada(Display* x, Window w, double segundos) {
    const Atom cambio = XInternAtom(x, "WM_CHANGE_STATE", False);
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XFlush(x);
    std::printf("escuchando\n");
    std::fflush(stdout);
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (std::chrono::steady_clock::now() < fin) {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == ClientMessage && e.xclient.message_type == cambio &&
                e.xclient.window == w && e.xclient.data.l[0] == IconicState)
                return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 1;
}

int captura(const char* id, const char* png) {
    GdkDisplay* pantalla = gdk_display_get_default();
    GdkWindow* g = std::string(id) == "root"
                       ? gdk_get_default_root_window()
                       : gdk_x11_window_foreign_new_for_display(pantalla, ventana(id));
    if (!g)
        return 1;
    GdkPixbuf* imagen =
        gdk_pixbuf_get_from_window(g, 0, 0, gdk_window_get_width(g), gdk_window_get_height(g));
    bool ok = imagen && gdk_pixbuf_save(imagen, png, "png", nullptr, nullptr);
    if (imagen)
        g_object_unref(imagen);
    return ok ? 0 : 1;
}

// The server stamps the change of a property with its time.
int hora(Display* x) {
    const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(x, w, PropertyChangeMask);
    const Atom marca = XInternAtom(x, "VENTANA_X_HORA", False);
    XChangeProperty(x, w, marca, XA_STRING, 8, PropModeAppend, nullptr, 0);
    for (;;) {
        XEvent e;
        XWindowEvent(x, w, PropertyChangeMask, &e);
        if (e.xproperty.atom == marca) {
            std::printf("%lu\n", static_cast<unsigned long>(e.xproperty.time));
            return 0;
        }
    }
}

// The colours of a line of the window's pixels: its column `x`, or its row `y`.
int linea(const char* id, int x, int y) {
    GdkWindow* g = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), ventana(id));
    const bool columna = x >= 0;
    if (!g || x >= gdk_window_get_width(g) || y >= gdk_window_get_height(g) || (x < 0 && y < 0))
        return 1;
    GdkPixbuf* imagen = columna ? gdk_pixbuf_get_from_window(g, x, 0, 1, gdk_window_get_height(g))
                                : gdk_pixbuf_get_from_window(g, 0, y, gdk_window_get_width(g), 1);
    if (!imagen)
        return 1;
    const guchar* p = gdk_pixbuf_get_pixels(imagen);
    const int paso = columna ? gdk_pixbuf_get_rowstride(imagen) : gdk_pixbuf_get_n_channels(imagen);
    const int n = columna ? gdk_pixbuf_get_height(imagen) : gdk_pixbuf_get_width(imagen);
    for (int i = 0; i < n; ++i, p += paso)
        std::printf("%02x%02x%02x\n", p[0], p[1], p[2]);
    g_object_unref(imagen);
    return 0;
}

struct Arrastre {
    Display* x;
    int destino_x, destino_y;
    std::string uri;
    bool texto = false; // offered as plain text rather than as a URI list
    int paso = 0;
    int resultado = 1;
};

// Press on the source, move to the target in small steps, release: GTK's own drag and drop
// carries the URI to whatever window accepts drops there.
gboolean paso_arrastre(gpointer datos) {
    auto* a = static_cast<Arrastre*>(datos);
    constexpr int pasos = 40;
    const int origen = 60;
    if (a->paso == 0) {
        XTestFakeMotionEvent(a->x, -1, origen, origen, CurrentTime);
    } else if (a->paso == 1) {
        XTestFakeButtonEvent(a->x, 1, True, CurrentTime);
    } else if (a->paso <= pasos + 1) {
        const int i = a->paso - 1;
        XTestFakeMotionEvent(a->x, -1, origen + (a->destino_x - origen) * i / pasos,
                             origen + (a->destino_y - origen) * i / pasos, CurrentTime);
    } else if (a->paso == pasos + 6) {
        XTestFakeButtonEvent(a->x, 1, False, CurrentTime);
    } else if (a->paso > pasos + 60) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    XFlush(a->x);
    ++a->paso;
    return G_SOURCE_CONTINUE;
}

void datos_arrastre(GtkWidget*, GdkDragContext*, GtkSelectionData* seleccion, guint, guint,
                    gpointer datos) {
    auto* a = static_cast<Arrastre*>(datos);
    gchar* uris[] = {a->uri.data(), nullptr};
    if (a->texto)
        gtk_selection_data_set_text(seleccion, a->uri.c_str(), -1);
    else
        gtk_selection_data_set_uris(seleccion, uris);
    a->resultado = 0; // the target asked for the data: it took the drop
}

int soltar(int x, int y, const char* uri, bool texto) {
    Arrastre a{gdk_x11_display_get_xdisplay(gdk_display_get_default()), x, y, uri, texto};
    GtkWidget* origen = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(origen), FALSE);
    gtk_window_move(GTK_WINDOW(origen), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(origen), 120, 120);
    GtkTargetList* tipos = gtk_target_list_new(nullptr, 0);
    if (texto)
        gtk_target_list_add_text_targets(tipos, 0);
    else
        gtk_target_list_add_uri_targets(tipos, 0);
    gtk_drag_source_set(origen, GDK_BUTTON1_MASK, nullptr, 0,
                        GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    gtk_drag_source_set_target_list(origen, tipos);
    gtk_target_list_unref(tipos);
    g_signal_connect(origen, "drag-data-get", G_CALLBACK(datos_arrastre), &a);
    gtk_widget_show_all(origen);
    g_timeout_add(
        500,
        [](gpointer datos) -> gboolean {
            g_timeout_add(25, paso_arrastre, datos);
            return G_SOURCE_REMOVE;
        },
        &a);
    gtk_main();
    return a.resultado;
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const std::string orden = argc > 1 ? argv[1] : "";
    if (orden == "cerrar" && argc == 3)
        return cerrar(x, ventana(argv[2]));
    if (orden == "restaurar" && argc == 3)
        return restaurar(x, ventana(argv[2]));
    if (orden == "minimizada" && argc == 4)
        return minimizada(x, ventana(argv[2]), std::atof(argv[3]));
    if (orden == "captura" && argc == 4)
        return captura(argv[2], argv[3]);
    if (orden == "columna" && argc == 4)
        return linea(argv[2], std::atoi(argv[3]), -1);
    if (orden == "fila" && argc == 4)
        return linea(argv[2], -1, std::atoi(argv[3]));
    if ((orden == "soltar" || orden == "soltar-texto") && argc == 5)
        return soltar(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], orden == "soltar-texto");
    if (orden == "hora" && argc == 2)
        return hora(x);
    std::fprintf(stderr, "uso: ventana_x "
                         "cerrar|restaurar|minimizada|captura|columna|fila|soltar|soltar-texto|"
                         "hora ...\n");
    return 2;
}
