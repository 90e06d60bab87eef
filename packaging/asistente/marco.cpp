/*
 * Builds the GTK window that the install and uninstall wizards share, and carries work and
 * questions between that window and a worker thread. crear_marco makes the heading, a named-page
 * stack, the Atrás/Siguiente/Cancelar row and the shared "progreso" and "error" pages; callers add
 * their own pages and switch between them with mostrar_pagina. en_segundo_plano runs a job on a
 * detached thread and posts its continuation back to the main loop through en_ventana.
 * AvanceEnVentana, used from that thread, updates the progress page and blocks on
 * esperar_en_ventana until a dialog is answered. terminar and terminar_luego stop gtk_main with
 * the exit code left in Marco::codigo.
 */
#include "packaging/asistente/marco.hpp"

#include <future>
#include <thread>

namespace corvanil::asistente {

namespace {

using Accion = std::function<void()>;

// GSignal trampoline for al_pulsar: the widget argument is ignored and `datos` is the heap Accion
// that al_pulsar allocated.
void llamar(GtkWidget*, gpointer datos) {
    (*static_cast<Accion*>(datos))();
}

// Destroy notify for the handler: it frees the Accion once GLib drops the connection, for example
// when the widget is destroyed.
void soltar(gpointer datos, GClosure*) {
    delete static_cast<Accion*>(datos);
}

// Work handed to the window's thread.
void en_ventana(Accion accion) {
    // An idle source on the default context is dispatched by gtk_main on the window's thread, so
    // this is the route by which worker code reaches widgets; the Accion is moved to the heap and
    // deleted by the destroy notify after the source runs.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer datos) -> gboolean {
            (*static_cast<Accion*>(datos))();
            // One-shot: removing the source after one call also triggers the delete of the Accion.
            return G_SOURCE_REMOVE;
        },
        new Accion(std::move(accion)), [](gpointer datos) { delete static_cast<Accion*>(datos); });
}

// Called from the worker thread, it blocks that thread until the window's thread has run
// `pregunta` and returns its value. Calling it from the window's thread would wait forever,
// because the idle callback could only run after futuro.get() returned.
template <class T> T esperar_en_ventana(std::function<T()> pregunta) {
    std::promise<T> respuesta;
    auto futuro = respuesta.get_future();
    // Capturing by reference works because this frame stays blocked in futuro.get() until
    // set_value has run.
    en_ventana([&] { respuesta.set_value(pregunta()); });
    return futuro.get();
}

} // namespace

bool crear_marco(Marco& m, const std::string& titulo) {
    // gtk_init_check fails when there is no display; both entry points then print a message and
    // return 2.
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    m.ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m.ventana), titulo.c_str());
    gtk_window_set_default_size(GTK_WINDOW(m.ventana), 560, 400);
    gtk_window_set_resizable(GTK_WINDOW(m.ventana), FALSE);
    gtk_window_set_position(GTK_WINDOW(m.ventana), GTK_WIN_POS_CENTER);
    // Returning TRUE always keeps GTK from destroying the window itself: while `ocupado` is set
    // the close is ignored, otherwise it ends the loop with 1, the same code as Cancelar.
    g_signal_connect(m.ventana, "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer datos) -> gboolean {
                         auto* marco = static_cast<Marco*>(datos);
                         if (marco->ocupado)
                             return TRUE;
                         terminar(*marco, 1);
                         return TRUE;
                     }),
                     &m);

    GtkWidget* caja = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(m.ventana), caja);

    GtkWidget* cabecera = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_widget_set_margin_start(cabecera, 24);
    gtk_widget_set_margin_end(cabecera, 24);
    gtk_widget_set_margin_top(cabecera, 18);
    gtk_widget_set_margin_bottom(cabecera, 14);
    m.titulo = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(m.titulo), 0);
    m.subtitulo = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(m.subtitulo), 0);
    gtk_label_set_line_wrap(GTK_LABEL(m.subtitulo), TRUE);
    gtk_box_pack_start(GTK_BOX(cabecera), m.titulo, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(cabecera), m.subtitulo, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(caja), cabecera, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(caja), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), FALSE, FALSE,
                       0);

    // Every page, shared or wizard-specific, is a named child of this stack; mostrar_pagina
    // selects one by name.
    m.paginas = gtk_stack_new();
    gtk_widget_set_margin_start(m.paginas, 24);
    gtk_widget_set_margin_end(m.paginas, 24);
    gtk_widget_set_margin_top(m.paginas, 18);
    gtk_box_pack_start(GTK_BOX(caja), m.paginas, TRUE, TRUE, 0);

    gtk_box_pack_start(GTK_BOX(caja), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), FALSE, FALSE,
                       0);
    GtkWidget* botones = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_margin_start(botones, 16);
    gtk_widget_set_margin_end(botones, 16);
    gtk_widget_set_margin_top(botones, 12);
    gtk_widget_set_margin_bottom(botones, 12);
    m.atras = gtk_button_new_with_mnemonic("< _Atrás");
    m.siguiente = gtk_button_new_with_mnemonic("_Siguiente >");
    m.cancelar = gtk_button_new_with_mnemonic("_Cancelar");
    // pack_end places each widget left of the one packed before it, so the row reads Atrás,
    // Siguiente, Cancelar from left to right at the right edge.
    gtk_box_pack_end(GTK_BOX(botones), m.cancelar, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(botones), m.siguiente, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(botones), m.atras, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(caja), botones, FALSE, FALSE, 0);
    // Cancelar exits with 1, as closing the window does.
    al_pulsar(m.cancelar, [&m] { terminar(m, 1); });

    // AvanceEnVentana::paso rewrites this label and the bar from the worker through en_ventana.
    m.progreso = parrafo("Preparando…");
    m.barra = gtk_progress_bar_new();
    gtk_stack_add_named(GTK_STACK(m.paginas), pagina({m.progreso, m.barra}), "progreso");
    // Starts empty; a wizard writes the error message here before switching to "error".
    m.fallo = parrafo("");
    gtk_stack_add_named(GTK_STACK(m.paginas), pagina({m.fallo}), "error");

    // show_all covers only the children present now, so pages added later have to be shown on
    // their own, which pagina() does.
    gtk_widget_show_all(m.ventana);
    return true;
}

void mostrar_pagina(Marco& m, const char* nombre, const std::string& titulo,
                    const std::string& subtitulo) {
    // The escaping makes a title containing < or & display literally instead of being parsed as
    // markup.
    char* marcado =
        g_markup_printf_escaped("<span size='large' weight='bold'>%s</span>", titulo.c_str());
    gtk_label_set_markup(GTK_LABEL(m.titulo), marcado);
    g_free(marcado);
    gtk_label_set_text(GTK_LABEL(m.subtitulo), subtitulo.c_str());
    // `nombre` must be one of the names given to gtk_stack_add_named.
    gtk_stack_set_visible_child_name(GTK_STACK(m.paginas), nombre);
}

void terminar(Marco& m, int codigo) {
    m.codigo = codigo;
    // gtk_main then returns in the entry point, which returns m.codigo as the process result.
    gtk_main_quit();
}

void terminar_luego(Marco& m, int codigo) {
    constexpr unsigned segundos_fallo = 5;
    m.ocupado = true; // closing the window must not turn the failure into a cancel
    m.codigo = codigo;
    // After 5 seconds the callback ends the loop with the code stored above; the Marco must still
    // exist at that point.
    g_timeout_add_seconds(
        segundos_fallo,
        [](gpointer datos) -> gboolean {
            auto* marco = static_cast<Marco*>(datos);
            terminar(*marco, marco->codigo);
            return G_SOURCE_REMOVE;
        },
        &m);
}

void al_pulsar(GtkWidget* widget, std::function<void()> accion, const char* senal) {
    // Connecting with a destroy notify ties the Accion's lifetime to the signal connection rather
    // than to the caller.
    g_signal_connect_data(widget, senal, G_CALLBACK(llamar), new Accion(std::move(accion)), soltar,
                          GConnectFlags(0));
}

GtkWidget* parrafo(const std::string& texto) {
    GtkWidget* l = gtk_label_new(texto.c_str());
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    gtk_label_set_line_wrap(GTK_LABEL(l), TRUE);
    // Caps the natural width at 60 characters so long paths and sentences wrap within the fixed
    // window.
    gtk_label_set_max_width_chars(GTK_LABEL(l), 60);
    return l;
}

GtkWidget* pagina(std::initializer_list<GtkWidget*> hijos) {
    GtkWidget* caja = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    // Children keep their natural height and stack from the top, 12 pixels apart.
    for (GtkWidget* h : hijos)
        gtk_box_pack_start(GTK_BOX(caja), h, FALSE, FALSE, 0);
    gtk_widget_show_all(caja);
    return caja;
}

void en_segundo_plano(std::function<void()> trabajo, std::function<void()> al_terminar) {
    // The thread is detached, so nothing joins it; `trabajo` must reach widgets only through
    // en_ventana, and `al_terminar` is posted only after `trabajo` returns, so anything it writes
    // is visible to the continuation.
    std::thread([trabajo = std::move(trabajo), al_terminar = std::move(al_terminar)]() mutable {
        trabajo();
        en_ventana(std::move(al_terminar));
    }).detach();
}

int preguntar(Marco& m, GtkMessageType tipo, const std::string& texto,
              std::initializer_list<const char*> botones) {
    // The "%s" format keeps a % in `texto` from being read as a conversion. The buttons are added
    // afterwards with response ids 0, 1, 2… in the order given.
    GtkWidget* d = gtk_message_dialog_new(GTK_WINDOW(m.ventana), GTK_DIALOG_MODAL, tipo,
                                          GTK_BUTTONS_NONE, "%s", texto.c_str());
    gtk_window_set_title(GTK_WINDOW(d), gtk_window_get_title(GTK_WINDOW(m.ventana)));
    int i = 0;
    for (const char* b : botones)
        gtk_dialog_add_button(GTK_DIALOG(d), b, i++);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    // GTK's own responses, such as closing the dialog, are negative and are all folded into -1.
    return r >= 0 ? r : -1;
}

void AvanceEnVentana::paso(std::string_view texto) {
    // Runs on the worker thread, the only place hechos_ changes. With 9 steps the third call gives
    // 3/9 ≈ 0.33; calls beyond the step count stay at 1.0, and a count of 0 leaves the bar empty.
    double fraccion = pasos_ > 0 ? std::min(1.0, double(++hechos_) / pasos_) : 0;
    // The text is copied into a std::string because the caller's string_view may not outlive this
    // call, while the lambda runs later on the window's thread.
    en_ventana([e = marco_.progreso, b = marco_.barra, t = std::string(texto), fraccion] {
        gtk_label_set_text(GTK_LABEL(e), (t + "…").c_str());
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(b), fraccion);
    });
}

bool AvanceEnVentana::cerrar_programa() {
    // A passive run asks nothing and takes the base class's answer.
    if (pasivo_)
        return Avance::cerrar_programa();
    return esperar_en_ventana<bool>([this] {
        // Only Aceptar (index 0) gives true; Cancelar (1) and a closed dialog (-1) give false.
        return preguntar(marco_, GTK_MESSAGE_QUESTION,
                         "Corvanil está abierto. Pulsa Aceptar para cerrarlo y continuar, o "
                         "Cancelar para cerrarlo tú.",
                         {"_Aceptar", "_Cancelar"}) == 0;
    });
}

paquete::Decision AvanceEnVentana::archivo_fallido(const std::filesystem::path& archivo,
                                                   std::string_view error) {
    if (pasivo_)
        return Avance::archivo_fallido(archivo, error);
    const std::string texto =
        "No se pudo escribir el archivo:\n" + archivo.string() + "\n\n" + std::string(error);
    return esperar_en_ventana<paquete::Decision>([this, texto] {
        // Reintentar (1) and Omitir (2) map directly; Abortar (0) and a closed dialog (-1) both
        // fall through to abortar.
        switch (
            preguntar(marco_, GTK_MESSAGE_ERROR, texto, {"A_bortar", "_Reintentar", "_Omitir"})) {
        case 1:
            return paquete::Decision::reintentar;
        case 2:
            return paquete::Decision::omitir;
        default:
            return paquete::Decision::abortar;
        }
    });
}

} // namespace corvanil::asistente
