// What the GUI tests read of a program's dialogs, which X does not tell: a GTK module that the
// program under test loads as any GTK program loads one (GTK_MODULES=<path of this module>). Each
// dialog that the program shows adds, once on the screen, one JSON line to the file that
// LECTOR_DIALOGOS_SALIDA names:
//   {"ventana": <X id>, "titulo": "...", "textos": ["...", ...], "casilla": "..." or "",
//    "botones": ["...", ...], "aceptar": [x, y, width, height] or null, "pide": [width, height]}
// with the texts top to bottom, the box's label, the buttons' labels, where "Aceptar" is on the
// screen and the size the dialog asks for (a window may get less than it asks for, squeezed into
// the screen). The program does nothing else differently.
#include <cstdio>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>

namespace {

std::string json(const char* text) {
    std::string out = "\"";
    for (const char* c = text ? text : ""; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += *c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += *c;
        }
    }
    return out + "\"";
}

struct Read {
    std::string texts, box, buttons, accept = "null";
};

void add(std::string& list, const char* text) {
    list += (list.empty() ? "" : ",") + json(text);
}

void walk(GtkWidget* widget, Read& read) {
    if (GTK_IS_CHECK_BUTTON(widget)) {
        read.box = json(gtk_button_get_label(GTK_BUTTON(widget)));
    } else if (GTK_IS_BUTTON(widget)) {
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        add(read.buttons, label);
        if (label && std::string(label) == "Aceptar") {
            GtkAllocation at;
            gtk_widget_get_allocation(widget, &at);
            int x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
            read.accept = "[" + std::to_string(x + at.x) + "," + std::to_string(y + at.y) + "," +
                          std::to_string(at.width) + "," + std::to_string(at.height) + "]";
        }
    } else if (GTK_IS_LABEL(widget)) {
        add(read.texts, gtk_label_get_text(GTK_LABEL(widget)));
    } else if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next)
            walk(GTK_WIDGET(c->data), read);
        g_list_free(children);
    }
}

gboolean on_map(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
    GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
    const char* path = std::getenv("LECTOR_DIALOGOS_SALIDA");
    if (!GTK_IS_DIALOG(object) || !path)
        return TRUE;
    GtkWidget* dialog = GTK_WIDGET(object);
    Read read;
    walk(gtk_bin_get_child(GTK_BIN(dialog)), read); // its texts, then its buttons
    GtkRequisition asked;
    gtk_widget_get_preferred_size(dialog, nullptr, &asked);
    const std::string line =
        "{\"ventana\":" + std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(dialog))) +
        ",\"titulo\":" + json(gtk_window_get_title(GTK_WINDOW(dialog))) + ",\"textos\":[" +
        read.texts + "],\"casilla\":" + (read.box.empty() ? "\"\"" : read.box) + ",\"botones\":[" +
        read.buttons + "],\"aceptar\":" + read.accept + ",\"pide\":[" +
        std::to_string(asked.width) + "," + std::to_string(asked.height) + "]}\n";
    if (FILE* out = std::fopen(path, "a")) {
        std::fputs(line.c_str(), out);
        std::fclose(out);
    }
    return TRUE; // for every dialog to come
}

} // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    g_type_class_ref(GTK_TYPE_WIDGET); // its signals exist from then on
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_map, nullptr,
                               nullptr);
}
