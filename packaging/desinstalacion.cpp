/*
 * Removes an install and finds or runs the uninstaller that an earlier install left. desinstalar
 * keeps a fixed order: close the running program, delete the program and then the uninstaller,
 * then shortcuts and icons, then the uninstall entry and the autostart file, and last the user's
 * data. A failure to delete a file or the uninstall entry returns at once, with every later step
 * not yet done. desinstalador_previo accepts only the exact path of this setup's own uninstaller,
 * and desinstalar_previa judges its run by exit code and by whether the program file is gone.
 */
#include "packaging/desinstalacion.hpp"

#include <sys/stat.h>

#include "corvanil/producto.hpp"
#include "packaging/contenido.hpp"
#include "packaging/linea_ordenes.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/install_record.hpp"
#include "platform/own_program.hpp"
#include "platform/process.hpp"
#include "platform/shortcuts.hpp"
#include "platform/url_scheme.hpp"
#include "platform/user_settings.hpp"

namespace corvanil::paquete {

namespace fs = std::filesystem;

namespace {

// Leftovers go first; the shortcut itself goes only when it starts this install's program, so a
// shortcut of the same name to anything else stays.
void borrar_acceso_de(const fs::path& acceso, const fs::path& programa) {
    platform::remove_leftovers(acceso);
    if (platform::shortcut_target(acceso) == programa)
        (void)platform::delete_file(acceso);
}

// A file of the install that must go before anything that names it does.
lib::Status borrar(const fs::path& archivo) {
    if (auto s = platform::remove_file(archivo); !s)
        return lib::error("No se pudo borrar " + archivo.string() + ": " + s.error().message);
    return {};
}

// No folder, or a relative one, removes nothing; otherwise only the product's subfolder goes,
// never the root itself.
void borrar_datos_de(const std::optional<fs::path>& raiz) {
    // A relative folder would depend on where the uninstaller runs.
    if (raiz && raiz->is_absolute())
        (void)platform::remove_tree(*raiz / std::string(producto::identificador));
}

} // namespace

lib::Status desinstalar(const fs::path& carpeta, bool actualizacion, bool borrar_datos,
                        Avance& avance) {
    const fs::path programa = ruta_programa(carpeta);
    avance.paso("Cerrando Corvanil si está abierto");
    // When the user declines or the program cannot be closed, nothing has been deleted yet.
    if (auto s = cerrar_en_uso(programa, avance); !s)
        return s;

    avance.paso("Borrando los archivos de Corvanil");
    const fs::path desinstalador = carpeta / std::string(archivo_desinstalador);
    // Copies that a killed run left would keep the folder from going.
    platform::remove_leftovers(programa);
    platform::remove_leftovers(desinstalador);
    // What stays on disk stays recorded, and linked, so that the uninstall can be run again.
    if (auto s = borrar(programa); !s)
        return s;
    (void)platform::unregister_url_scheme(producto::identificador, producto::esquema_url, programa);
    if (auto s = borrar(desinstalador); !s)
        return s;
    (void)platform::remove_empty_folder(carpeta);

    // An update keeps the shortcuts, icons and autostart file for the install that follows it.
    if (!actualizacion) {
        avance.paso("Borrando los accesos directos");
        // Both places where an install may write the menu shortcut are checked; the own folder
        // goes only if it is left empty.
        if (auto menu = platform::menu_folder()) {
            const fs::path propia = *menu / std::string(carpeta_menu);
            borrar_acceso_de(platform::shortcut_file(propia, nombre_acceso), programa);
            (void)platform::remove_empty_folder(propia);
            borrar_acceso_de(platform::shortcut_file(*menu, nombre_acceso), programa);
        }
        if (auto escritorio = platform::desktop_folder())
            borrar_acceso_de(platform::shortcut_file(*escritorio, nombre_acceso), programa);
        platform::remove_icons(producto::identificador);
    }

    avance.paso("Borrando los datos de la instalación");
    // The entry goes after the files, so a failure here leaves an entry naming files already
    // removed, and the run reports it.
    if (auto s = platform::remove_settings(grupo_desinstalacion()); !s)
        return lib::error("No se pudieron borrar los datos de la instalación: " +
                          s.error().message);
    if (!actualizacion)
        if (auto inicio = platform::autostart_file(producto::nombre))
            (void)platform::delete_file(*inicio);

    // The product's record group goes with the data, so an uninstall without borrar_datos keeps it
    // for a later install.
    if (borrar_datos && !actualizacion) {
        avance.paso("Borrando los datos de Corvanil");
        (void)platform::remove_settings(platform::install_record_group(producto::nombre));
        borrar_datos_de(platform::roaming_app_data());
        borrar_datos_de(platform::local_app_data());
    }
    return {};
}

// Both the uninstall entry and the install folder must be readable. The command must split into
// exactly one element equal to the uninstaller's path; one with an extra argument gives none.
std::optional<fs::path> desinstalador_previo() {
    auto entrada = platform::read_settings(grupo_desinstalacion());
    auto carpeta = carpeta_instalacion();
    if (!entrada || !carpeta)
        return std::nullopt;
    const fs::path propio = *carpeta / std::string(archivo_desinstalador);
    auto orden = platform::setting_value(*entrada, "UninstallString");
    if (partir_orden(orden.value_or("")) != std::vector<std::string>{propio.string()})
        return std::nullopt;
    // lstat does not follow links, so a link named "uninstall" fails the regular-file check.
    struct stat st {};
    // Running this program again would only start the same run again, without end.
    if (::lstat(propio.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        platform::is_own_program(propio))
        return std::nullopt;
    return propio;
}

Previa desinstalar_previa(bool pasivo) {
    auto desinstalador = desinstalador_previo();
    if (!desinstalador)
        return Previa::desinstalada;
    std::vector<std::string> argumentos;
    if (pasivo)
        argumentos.emplace_back("/P");
    // No code means it could not be run or waited for, which counts as failed below.
    auto codigo = platform::run_and_wait(desinstalador->string(), argumentos);
    if (codigo && *codigo == 1)
        return Previa::cancelada;
    // A zero exit still fails when the program file remains in the uninstaller's folder.
    const fs::path carpeta = desinstalador->parent_path();
    if (!codigo || *codigo != 0 || platform::path_exists(ruta_programa(carpeta)))
        return Previa::fallida;
    (void)platform::delete_file(*desinstalador);
    (void)platform::remove_empty_folder(carpeta);
    return Previa::desinstalada;
}

} // namespace corvanil::paquete
