// A bare WebKitGTK web view in an 820x520 frameless window, nothing of the installer around it.
// It carries out the orders that the test writes on standard input, one JSON object a line, and
// answers each with one JSON line on standard output:
//   {"abrir": url, "antes": script or null}  load url; the script runs before the page's own
//   {"js": body}                             run an async function body; its value, as JSON
//   {"foto": path}                           save what the window shows as a PNG
//   {"clic": [x, y], "boton": n}             a real press of mouse button n at a window point
//   {"tecla": "Menu"}                        a real press of that key
// Answers: {"ok": value} or {"error": text}. Clicks and keys also report "menus", how many
// context menus the web view has been asked to open so far (none is shown).
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

#include "lib/json.hpp"

namespace {

struct Navegador {
    GtkWidget* ventana = nullptr;
    WebKitWebView* vista = nullptr;
    int menus = 0;
    bool cargando = false;
};

void responder(const lib::Json& respuesta) {
    std::printf("%s\n", respuesta.dump().c_str());
    std::fflush(stdout);
}

void error(const std::string& texto) {
    responder({{"error", texto}});
}

Display* pantalla() {
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Answers an input order once the web view has had time to handle the events.
void responder_tras_entrada(Navegador& nav) {
    g_timeout_add(
        400,
        [](gpointer datos) -> gboolean {
            responder({{"ok", true}, {"menus", static_cast<Navegador*>(datos)->menus}});
            return G_SOURCE_REMOVE;
        },
        &nav);
}

void clic(Navegador& nav, int x, int y, unsigned boton) {
    int ox = 0;
    int oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(nav.vista)), &ox, &oy);
    XTestFakeMotionEvent(pantalla(), -1, ox + x, oy + y, CurrentTime);
    XTestFakeButtonEvent(pantalla(), boton, True, CurrentTime);
    XTestFakeButtonEvent(pantalla(), boton, False, CurrentTime);
    XFlush(pantalla());
    responder_tras_entrada(nav);
}

void tecla(Navegador& nav, const std::string& nombre) {
    const KeySym simbolo = XStringToKeysym(nombre.c_str());
    const KeyCode codigo = simbolo == NoSymbol ? 0 : XKeysymToKeycode(pantalla(), simbolo);
    if (codigo == 0)
        return error("no such key: " + nombre);
    XTestFakeKeyEvent(pantalla(), codigo, True, CurrentTime);
    XTestFakeKeyEvent(pantalla(), codigo, False, CurrentTime);
    XFlush(pantalla());
    responder_tras_entrada(nav);
}

void al_evaluar(GObject* vista, GAsyncResult* resultado, gpointer) {
    GError* fallo = nullptr;
    JSCValue* valor = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(vista),
                                                                            resultado, &fallo);
    if (!valor) {
        error(fallo->message);
        g_error_free(fallo);
        return;
    }
    char* json = jsc_value_is_undefined(valor) ? nullptr : jsc_value_to_json(valor, 0);
    responder({{"ok", json ? lib::Json::parse(json) : lib::Json()}});
    g_free(json);
    g_object_unref(valor);
}

void al_fotografiar(GObject* vista, GAsyncResult* resultado, gpointer datos) {
    std::string ruta(static_cast<char*>(datos));
    g_free(datos);
    GError* fallo = nullptr;
    cairo_surface_t* foto =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(vista), resultado, &fallo);
    if (!foto) {
        error(fallo->message);
        g_error_free(fallo);
        return;
    }
    const bool escrita = cairo_surface_write_to_png(foto, ruta.c_str()) == CAIRO_STATUS_SUCCESS;
    const int ancho = cairo_image_surface_get_width(foto);
    const int alto = cairo_image_surface_get_height(foto);
    cairo_surface_destroy(foto);
    if (!escrita)
        return error("cannot write " + ruta);
    responder({{"ok", {ancho, alto}}});
}

void abrir(Navegador& nav, const std::string& url, const lib::Json& antes) {
    WebKitUserContentManager* contenido = webkit_web_view_get_user_content_manager(nav.vista);
    webkit_user_content_manager_remove_all_scripts(contenido);
    if (antes.is_string()) {
        WebKitUserScript* guion = webkit_user_script_new(
            antes.get<std::string>().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(contenido, guion);
        webkit_user_script_unref(guion);
    }
    nav.cargando = true;
    webkit_web_view_load_uri(nav.vista, url.c_str());
}

void ejecutar(Navegador& nav, const std::string& linea) {
    const lib::Json orden = lib::Json::parse(linea, nullptr, false);
    if (!orden.is_object())
        return error("not a JSON object");
    if (orden.contains("abrir"))
        return abrir(nav, orden["abrir"].get<std::string>(), orden.value("antes", lib::Json()));
    if (orden.contains("js")) {
        const std::string cuerpo = orden["js"].get<std::string>();
        return webkit_web_view_call_async_javascript_function(
            nav.vista, cuerpo.c_str(), static_cast<gssize>(cuerpo.size()), nullptr, nullptr,
            nullptr, nullptr, al_evaluar, nullptr);
    }
    if (orden.contains("foto"))
        return webkit_web_view_get_snapshot(nav.vista, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                            WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, al_fotografiar,
                                            g_strdup(orden["foto"].get<std::string>().c_str()));
    if (orden.contains("clic"))
        return clic(nav, orden["clic"][0].get<int>(), orden["clic"][1].get<int>(),
                    orden.value("boton", 1u));
    if (orden.contains("tecla"))
        return tecla(nav, orden["tecla"].get<std::string>());
    error("unknown order");
}

gboolean al_leer(GIOChannel* canal, GIOCondition, gpointer datos) {
    gchar* linea = nullptr;
    gsize largo = 0;
    if (g_io_channel_read_line(canal, &linea, &largo, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    ejecutar(*static_cast<Navegador*>(datos), std::string(linea, largo));
    g_free(linea);
    return G_SOURCE_CONTINUE;
}

void al_cargar(WebKitWebView*, WebKitLoadEvent evento, gpointer datos) {
    auto& nav = *static_cast<Navegador*>(datos);
    if (evento == WEBKIT_LOAD_FINISHED && nav.cargando) {
        nav.cargando = false;
        responder({{"ok", true}});
    }
}

gboolean al_fallar(WebKitWebView*, WebKitLoadEvent, gchar* url, GError* fallo, gpointer datos) {
    static_cast<Navegador*>(datos)->cargando = false;
    error(std::string(url) + ": " + fallo->message);
    return TRUE;
}

gboolean al_pedir_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                       gpointer datos) {
    ++static_cast<Navegador*>(datos)->menus;
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    Navegador nav;
    nav.ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(nav.ventana), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(nav.ventana), 820, 520);
    gtk_window_set_resizable(GTK_WINDOW(nav.ventana), FALSE);
    gtk_window_move(GTK_WINDOW(nav.ventana), 40, 40);
    nav.vista = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(nav.ventana), GTK_WIDGET(nav.vista));
    g_signal_connect(nav.vista, "load-changed", G_CALLBACK(al_cargar), &nav);
    g_signal_connect(nav.vista, "load-failed", G_CALLBACK(al_fallar), &nav);
    g_signal_connect(nav.vista, "context-menu", G_CALLBACK(al_pedir_menu), &nav);
    g_signal_connect(nav.ventana, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(nav.ventana);
    gtk_window_present(GTK_WINDOW(nav.ventana));

    GIOChannel* entrada = g_io_channel_unix_new(0);
    g_io_add_watch(entrada, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), al_leer, &nav);
    gtk_main();
    g_io_channel_unref(entrada);
    return 0;
}
