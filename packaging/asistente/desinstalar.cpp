// The uninstaller's wizard: a confirmation with the box for the data, progress and finish; a
// passive run shows only the progress.
#include <memory>
#include <string>

#include "packaging/asistente.hpp"
#include "packaging/asistente/marco.hpp"

namespace corvanil::asistente {

namespace {

// The progress bar divides completed steps by this count.
constexpr int pasos_desinstalacion = 5;

// State of one uninstall run, owned by the entry function's unique_ptr for as long as gtk_main
// runs; the button handler and background lambdas hold references to it.
struct Asistente {
    Marco m;
    paquete::Desinstalador& desinstalador;
    std::string pagina;
    GtkWidget* datos = nullptr;
    std::unique_ptr<AvanceEnVentana> avance;
    // Written by the worker thread and read by the continuation on the window's thread, which runs
    // only after the worker has finished.
    lib::Status resultado;

    explicit Asistente(paquete::Desinstalador& d) : desinstalador(d) {}
};

// Atrás is always hidden; Cancelar appears only on the confirmation; Siguiente is hidden while
// progress runs, so nothing can start a second uninstall.
void ir_a(Asistente& a, const std::string& p) {
    a.pagina = p;
    gtk_widget_set_visible(a.m.atras, FALSE);
    gtk_widget_set_visible(a.m.cancelar, p == "confirmar");
    gtk_widget_set_visible(a.m.siguiente, p != "progreso");
    if (p == "confirmar") {
        mostrar_pagina(a.m, "confirmar", "Desinstalar Corvanil",
                       "Se quitará Corvanil de tu usuario.");
        // The frame creates Siguiente as "_Siguiente >", so each page sets its own label.
        gtk_button_set_label(GTK_BUTTON(a.m.siguiente), "_Desinstalar");
    } else if (p == "progreso") {
        mostrar_pagina(a.m, "progreso", "Desinstalando", "Espera mientras se quita Corvanil.");
    } else if (p == "fin") {
        mostrar_pagina(a.m, "fin", "Desinstalación terminada", "Corvanil se quitó de tu usuario.");
        gtk_button_set_label(GTK_BUTTON(a.m.siguiente), "_Terminar");
    } else if (p == "error") {
        mostrar_pagina(a.m, "error", "La desinstalación no terminó",
                       "Corvanil no se quitó por completo.");
        gtk_button_set_label(GTK_BUTTON(a.m.siguiente), "_Cerrar");
    }
    // Gives Siguiente the focus so Enter confirms or closes.
    if (p != "progreso")
        gtk_widget_grab_focus(a.m.siguiente);
}

void desinstalar(Asistente& a) {
    // The checkbox is read here on the window's thread, since the worker must not touch widgets.
    const bool borrar = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(a.datos));
    ir_a(a, "progreso");
    // Stored in the Asistente so that it outlives this function while the worker uses it.
    a.avance =
        std::make_unique<AvanceEnVentana>(a.m, pasos_desinstalacion, a.desinstalador.pasivo());
    // Blocks closing the window until the continuation clears the flag.
    a.m.ocupado = true;
    en_segundo_plano([&a, borrar] { a.resultado = a.desinstalador.desinstalar(borrar, *a.avance); },
                     [&a] {
                         a.m.ocupado = false;
                         if (!a.resultado) {
                             gtk_label_set_text(GTK_LABEL(a.m.fallo),
                                                a.resultado.error().message.c_str());
                             ir_a(a, "error");
                             // In a passive run the error stays visible for a few seconds, then
                             // the run exits with 2.
                             if (a.desinstalador.pasivo())
                                 terminar_luego(a.m, 2);
                             return;
                         }
                         // A passive success exits with 0 at once, without the finish page.
                         if (a.desinstalador.pasivo())
                             return terminar(a.m, 0);
                         ir_a(a, "fin");
                     });
}

} // namespace

} // namespace corvanil::asistente

extern "C" [[gnu::visibility("default")]] int
corvanil_asistente_desinstalar(corvanil::paquete::Desinstalador& desinstalador) {
    using namespace corvanil::asistente;
    auto a = std::make_unique<Asistente>(desinstalador);
    if (!crear_marco(a->m, "Desinstalación de Corvanil")) {
        std::fputs("No se pudo abrir la ventana de desinstalación (falta la pantalla).\n", stderr);
        return 2;
    }
    a->datos = gtk_check_button_new_with_mnemonic(
        "_Borrar también mis datos de Corvanil (sesión, ajustes y registro de errores)");
    gtk_stack_add_named(
        GTK_STACK(a->m.paginas),
        pagina({parrafo("Se quitará Corvanil de la carpeta:"),
                parrafo(desinstalador.carpeta().string()),
                parrafo("Tus datos se conservan para una próxima instalación, salvo que marques "
                        "la casilla."),
                a->datos}),
        "confirmar");
    gtk_stack_add_named(GTK_STACK(a->m.paginas),
                        pagina({parrafo("Pulsa Terminar para cerrar este asistente.")}), "fin");

    // On the confirmation this starts the uninstall; on "fin" it exits 0 and on "error" 2. During
    // progress the button is hidden.
    al_pulsar(a->m.siguiente, [&a = *a] {
        if (a.pagina == "confirmar")
            return desinstalar(a);
        terminar(a.m, a.pagina == "fin" ? 0 : 2);
    });
    // A passive run skips the confirmation, so the data box keeps GTK's default unchecked state
    // and the data are kept.
    if (desinstalador.pasivo())
        desinstalar(*a);
    else
        ir_a(*a, "confirmar");
    gtk_main();
    // The code set by terminar, or the frame's default of 1.
    return a->m.codigo;
}
