// The setup's wizard: welcome, maintenance (over a recorded install), install folder, menu folder,
// progress and finish; a passive run shows only the progress.
#include <memory>
#include <string>

#include "packaging/asistente.hpp"
#include "packaging/asistente/marco.hpp"
#include "packaging/contenido.hpp"

namespace corvanil::asistente {

namespace {

namespace fs = std::filesystem;
using paquete::Previa;

// Steps the progress bar divides by during an install.
constexpr int pasos_instalacion = 9;

// State of one install run, kept alive by the entry function while gtk_main runs; handlers and
// background lambdas refer to it.
struct Asistente {
    Marco m;
    paquete::Instalador& instalador;
    std::string pagina;
    // Empty when no earlier install is recorded; the wizard then skips the maintenance page.
    std::optional<std::string> version_previa;
    GtkWidget* desinstalar_primero = nullptr;
    GtkWidget* carpeta = nullptr;
    GtkWidget* menu = nullptr;
    GtkWidget* sin_accesos = nullptr;
    GtkWidget* abrir = nullptr;
    GtkWidget* escritorio = nullptr;
    std::unique_ptr<AvanceEnVentana> avance;
    lib::Status resultado;
    // Stays desinstalada unless an earlier version is actually uninstalled, so the continuation
    // goes on to check `resultado`.
    Previa previa = Previa::desinstalada;

    explicit Asistente(paquete::Instalador& i) : instalador(i) {}
};

// Declared ahead because instalar and desinstalar_primero switch pages before the definition.
void ir_a(Asistente& a, const std::string& pagina);

std::string producto_version(const Asistente& a) {
    return std::string(producto::nombre) + " " + a.instalador.version();
}

void construir_paginas(Asistente& a) {
    const std::string nombre = producto_version(a);
    gtk_stack_add_named(
        GTK_STACK(a.m.paginas),
        pagina({parrafo("Este asistente instalará " + nombre +
                        " solo para tu usuario. No necesita permisos de administrador."),
                parrafo("Tus datos y tu sesión se conservan."),
                parrafo("Pulsa Siguiente para continuar.")}),
        "bienvenida");

    GtkWidget* mantenimiento = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    // Comparing an optional with a string is true only when a version is recorded and equals this
    // one; e.g. recorded "1.2" and installing "1.2" offers reinstall or uninstall.
    const bool misma = a.version_previa == a.instalador.version();
    GtkWidget* primera = gtk_radio_button_new_with_mnemonic(
        nullptr,
        misma ? "_Volver a instalar Corvanil" : "_Desinstalar la versión anterior primero");
    GtkWidget* segunda = gtk_radio_button_new_with_mnemonic_from_widget(
        GTK_RADIO_BUTTON(primera), misma ? "_Desinstalar Corvanil" : "_No desinstalarla");
    // Whichever radio means "uninstall first" is kept here, so siguiente reads one widget in both
    // layouts. GTK makes the first radio of a group active, so by default the same version is
    // reinstalled and a different one is uninstalled first.
    a.desinstalar_primero = misma ? segunda : primera;
    GtkWidget* quedarse = misma ? primera : segunda;
    // For a recorded "1.0" the text includes " (1.0)"; an empty recorded version leaves out the
    // parentheses.
    std::string texto =
        misma ? nombre + " ya está instalado. Elige qué hacer."
              : "Ya hay otra versión de Corvanil instalada" +
                    (a.version_previa && !a.version_previa->empty() ? " (" + *a.version_previa + ")"
                                                                    : std::string()) +
                    ". Puedes desinstalarla antes de instalar " + nombre + ".";
    gtk_box_pack_start(GTK_BOX(mantenimiento), parrafo(texto), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(mantenimiento), primera, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(mantenimiento), segunda, FALSE, FALSE, 0);
    // On an update the keep option is forced and the uninstall option greyed out; siguiente checks
    // actualizacion again as well.
    if (a.instalador.actualizacion()) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(quedarse), TRUE);
        gtk_widget_set_sensitive(a.desinstalar_primero, FALSE);
        gtk_box_pack_start(GTK_BOX(mantenimiento),
                           parrafo("Es una actualización: la versión instalada no se desinstala "
                                   "antes."),
                           FALSE, FALSE, 0);
    }
    // Built by hand rather than through pagina(), so it must be shown explicitly.
    gtk_widget_show_all(mantenimiento);
    gtk_stack_add_named(GTK_STACK(a.m.paginas), mantenimiento, "mantenimiento");

    a.carpeta = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(a.carpeta), a.instalador.carpeta_propuesta().c_str());
    GtkWidget* examinar = gtk_button_new_with_mnemonic("_Examinar…");
    // Runs a nested modal folder dialog; only an accepted, non-null choice replaces the entry, and
    // the original entry text stays on cancel.
    al_pulsar(examinar, [&a] {
        GtkWidget* d = gtk_file_chooser_dialog_new(
            "Carpeta de instalación", GTK_WINDOW(a.m.ventana),
            GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancelar", GTK_RESPONSE_CANCEL, "_Elegir",
            GTK_RESPONSE_ACCEPT, nullptr);
        if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
            char* elegida = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
            if (elegida)
                gtk_entry_set_text(GTK_ENTRY(a.carpeta), elegida);
            g_free(elegida);
        }
        gtk_widget_destroy(d);
    });
    GtkWidget* fila = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(fila), a.carpeta, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(fila), examinar, FALSE, FALSE, 0);
    gtk_stack_add_named(GTK_STACK(a.m.paginas),
                        pagina({parrafo("Corvanil se instalará en esta carpeta. Para instalarlo en "
                                        "otra, escríbela o pulsa Examinar."),
                                fila}),
                        "carpeta");

    a.menu = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(a.menu), std::string(paquete::carpeta_menu).c_str());
    a.sin_accesos = gtk_check_button_new_with_mnemonic("No crear _accesos directos");
    // Listens to "toggled", not "clicked": the menu entry is greyed out while no shortcuts are to
    // be made.
    al_pulsar(
        a.sin_accesos,
        [&a] {
            gtk_widget_set_sensitive(
                a.menu, !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(a.sin_accesos)));
        },
        "toggled");
    gtk_stack_add_named(GTK_STACK(a.m.paginas),
                        pagina({parrafo("Carpeta del menú de aplicaciones donde estará el acceso "
                                        "directo de Corvanil:"),
                                a.menu, a.sin_accesos}),
                        "menu");

    a.abrir = gtk_check_button_new_with_mnemonic("A_brir Corvanil ahora");
    a.escritorio = gtk_check_button_new_with_mnemonic("Crear un acceso directo en el _escritorio");
    // Both finish options start checked, which siguiente acts on for "fin".
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(a.abrir), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(a.escritorio), TRUE);
    gtk_stack_add_named(GTK_STACK(a.m.paginas),
                        pagina({parrafo("Lo encuentras en el menú de aplicaciones. Al abrirlo, "
                                        "entra con tu cuenta."),
                                a.abrir, a.escritorio}),
                        "fin");
}

// A null `siguiente` hides that button. All three are re-enabled because desinstalar_primero
// disables them before switching pages.
void botones(Asistente& a, bool atras, const char* siguiente, bool cancelar) {
    gtk_widget_set_visible(a.m.atras, atras);
    gtk_widget_set_visible(a.m.siguiente, siguiente != nullptr);
    if (siguiente) {
        gtk_button_set_label(GTK_BUTTON(a.m.siguiente), siguiente);
        gtk_widget_grab_focus(a.m.siguiente);
    }
    gtk_widget_set_visible(a.m.cancelar, cancelar);
    gtk_widget_set_sensitive(a.m.siguiente, TRUE);
    gtk_widget_set_sensitive(a.m.atras, TRUE);
    gtk_widget_set_sensitive(a.m.cancelar, TRUE);
}

void instalar(Asistente& a) {
    ir_a(a, "progreso");
    paquete::Eleccion eleccion;
    // Widgets are read here on the window's thread; the worker receives only the copied Eleccion.
    eleccion.carpeta = gtk_entry_get_text(GTK_ENTRY(a.carpeta));
    // Without shortcuts carpeta_menu is left unset.
    if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(a.sin_accesos)))
        eleccion.carpeta_menu = gtk_entry_get_text(GTK_ENTRY(a.menu));
    // A wizard run makes the desktop shortcut from its finish page; a passive run with the rest.
    eleccion.escritorio = a.instalador.pasivo();
    a.avance = std::make_unique<AvanceEnVentana>(a.m, pasos_instalacion, a.instalador.pasivo());
    a.m.ocupado = true;
    // Only a passive, non-update run over the same version uninstalls it here, on the worker
    // thread; an interactive run does that from the maintenance page instead.
    const bool previa_primero = a.instalador.pasivo() && !a.instalador.actualizacion() &&
                                a.version_previa == a.instalador.version();
    en_segundo_plano(
        [&a, eleccion, previa_primero] {
            // The assignment records the outcome in `previa`; anything other than desinstalada
            // skips the install, and the continuation handles it.
            if (previa_primero &&
                (a.previa = a.instalador.desinstalar_previa()) != Previa::desinstalada)
                return;
            a.resultado = a.instalador.instalar(eleccion, *a.avance);
        },
        [&a] {
            a.m.ocupado = false;
            // A cancelled earlier uninstall exits with 1 and shows no error.
            if (a.previa == Previa::cancelada)
                return terminar(a.m, 1);
            // A failed earlier uninstall becomes an ordinary error so that it follows the path
            // below.
            if (a.previa == Previa::fallida)
                a.resultado = lib::error(std::string(paquete::aviso_previa_fallida));
            if (!a.resultado) {
                gtk_label_set_text(GTK_LABEL(a.m.fallo), a.resultado.error().message.c_str());
                // The label is filled before the switch so the page shows up already complete.
                ir_a(a, "error");
                // Nobody is there to press a button.
                if (a.instalador.pasivo())
                    terminar_luego(a.m, 2);
                return;
            }
            // A passive success exits 0 straight away, without the finish page.
            if (a.instalador.pasivo())
                return terminar(a.m, 0);
            ir_a(a, "fin");
        });
}

// Disables the three buttons while the earlier version is removed on the worker thread; a cancel
// exits 1, a failure shows a dialog and then exits 2, and success moves to the folder page, whose
// botones re-enables them.
void desinstalar_primero(Asistente& a) {
    gtk_widget_set_sensitive(a.m.siguiente, FALSE);
    gtk_widget_set_sensitive(a.m.atras, FALSE);
    gtk_widget_set_sensitive(a.m.cancelar, FALSE);
    a.m.ocupado = true;
    en_segundo_plano([&a] { a.previa = a.instalador.desinstalar_previa(); },
                     [&a] {
                         a.m.ocupado = false;
                         if (a.previa == Previa::cancelada)
                             return terminar(a.m, 1);
                         if (a.previa == Previa::fallida) {
                             preguntar(a.m, GTK_MESSAGE_ERROR,
                                       std::string(paquete::aviso_previa_fallida), {"_Cerrar"});
                             return terminar(a.m, 2);
                         }
                         ir_a(a, "carpeta");
                     });
}

// Dispatches Siguiente by the current page; pages that fail validation show a warning and stay
// put.
void siguiente(Asistente& a) {
    if (a.pagina == "bienvenida")
        return ir_a(a, a.version_previa ? "mantenimiento" : "carpeta");
    if (a.pagina == "mantenimiento") {
        if (!a.instalador.actualizacion() &&
            gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(a.desinstalar_primero)))
            return desinstalar_primero(a);
        return ir_a(a, "carpeta");
    }
    if (a.pagina == "carpeta") {
        // The path must be absolute: "opt/corvanil" gets the warning, while "/home/u/corvanil"
        // goes on to probar_carpeta.
        const fs::path carpeta = gtk_entry_get_text(GTK_ENTRY(a.carpeta));
        if (!carpeta.is_absolute()) {
            preguntar(a.m, GTK_MESSAGE_WARNING,
                      "Escribe la ruta completa de la carpeta, empezando por «/».", {"_Aceptar"});
            return;
        }
        // The installer's own reason is shown with advice to choose another folder, and the page
        // stays.
        if (auto s = a.instalador.probar_carpeta(carpeta); !s) {
            preguntar(a.m, GTK_MESSAGE_WARNING, s.error().message + "\n\nElige otra carpeta.",
                      {"_Aceptar"});
            return;
        }
        return ir_a(a, "menu");
    }
    if (a.pagina == "menu") {
        std::string menu = gtk_entry_get_text(GTK_ENTRY(a.menu));
        bool sin = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(a.sin_accesos));
        // The menu name is validated only when shortcuts are wanted.
        if (!sin && !paquete::nombre_simple(menu)) {
            preguntar(a.m, GTK_MESSAGE_WARNING,
                      "Escribe solo el nombre de la carpeta del menú, sin «/».", {"_Aceptar"});
            return;
        }
        return instalar(a);
    }
    if (a.pagina == "fin") {
        // Done here, on the window's thread after the install has succeeded, because a wizard run
        // did not pass `escritorio` to the install.
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(a.escritorio)))
            a.instalador.acceso_escritorio();
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(a.abrir)))
            a.instalador.abrir();
        return terminar(a.m, 0);
    }
    // No branch for "progreso": its Siguiente is hidden.
    if (a.pagina == "error")
        return terminar(a.m, 2);
}

// Mirrors siguiente in reverse; from the folder page it returns to maintenance only when an
// earlier version is recorded.
void atras(Asistente& a) {
    if (a.pagina == "mantenimiento")
        return ir_a(a, "bienvenida");
    if (a.pagina == "carpeta")
        return ir_a(a, a.version_previa ? "mantenimiento" : "bienvenida");
    if (a.pagina == "menu")
        return ir_a(a, "carpeta");
}

// Sets the heading and the button row for each page; progress hides every button, and the finish
// and error pages offer only their closing button.
void ir_a(Asistente& a, const std::string& p) {
    a.pagina = p;
    const std::string nombre = producto_version(a);
    if (p == "bienvenida") {
        mostrar_pagina(a.m, "bienvenida", "Te damos la bienvenida a " + nombre,
                       "Instalación de Corvanil");
        botones(a, false, "_Siguiente >", true);
    } else if (p == "mantenimiento") {
        mostrar_pagina(a.m, "mantenimiento", "Corvanil ya está instalado",
                       "Elige cómo seguir con la instalación.");
        botones(a, true, "_Siguiente >", true);
    } else if (p == "carpeta") {
        mostrar_pagina(a.m, "carpeta", "Carpeta de instalación", "Elige dónde instalar Corvanil.");
        botones(a, true, "_Siguiente >", true);
    } else if (p == "menu") {
        mostrar_pagina(a.m, "menu", "Menú de aplicaciones",
                       "Elige la carpeta del menú para los accesos directos.");
        botones(a, true, "_Instalar", true);
    } else if (p == "progreso") {
        mostrar_pagina(a.m, "progreso", "Instalando", "Espera mientras se instala " + nombre + ".");
        botones(a, false, nullptr, false);
    } else if (p == "fin") {
        mostrar_pagina(a.m, "fin", "Instalación terminada",
                       nombre + " quedó instalado en tu usuario.");
        botones(a, false, "_Terminar", false);
    } else if (p == "error") {
        mostrar_pagina(a.m, "error", "La instalación no terminó", "No se instaló " + nombre + ".");
        botones(a, false, "_Cerrar", false);
    }
}

} // namespace

} // namespace corvanil::asistente

extern "C" [[gnu::visibility("default")]] int
corvanil_asistente_instalar(corvanil::paquete::Instalador& instalador) {
    using namespace corvanil::asistente;
    // Heap-allocated so that the references taken by handlers and background lambdas stay valid
    // until this function returns.
    auto a = std::make_unique<Asistente>(instalador);
    if (!crear_marco(a->m, "Instalación de " + producto_version(*a))) {
        std::fputs("No se pudo abrir la ventana de instalación (falta la pantalla).\n", stderr);
        return 2;
    }
    // Read before construir_paginas, which uses it for the maintenance page's wording and default
    // choice.
    a->version_previa = instalador.version_previa();
    construir_paginas(*a);
    al_pulsar(a->m.siguiente, [&a = *a] { siguiente(a); });
    al_pulsar(a->m.atras, [&a = *a] { atras(a); });
    // A passive run starts installing at once, with the proposed folder, the default menu folder
    // and shortcuts on.
    if (instalador.pasivo())
        instalar(*a);
    else
        ir_a(*a, "bienvenida");
    gtk_main();
    // The code set by terminar or terminar_luego, or 1 if the loop ended otherwise.
    return a->m.codigo;
}
