#include "packaging/instalacion.hpp"

#include <cerrno>
#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "corvanil/producto.hpp"
#include "packaging/contenido.hpp"
#include "packaging/registro.hpp"
#include "platform/files.hpp"
#include "platform/install_record.hpp"
#include "platform/process.hpp"
#include "platform/program_use.hpp"
#include "platform/restore_point.hpp"
#include "platform/shared_library.hpp"
#include "platform/shortcuts.hpp"
#include "platform/url_scheme.hpp"
#include "platform/user_settings.hpp"

namespace corvanil::paquete {

namespace fs = std::filesystem;

namespace {

// The size of the regular file at the path (links followed); none for anything else.
std::optional<std::uint64_t> tamano(const fs::path& archivo) {
    struct stat st {};
    if (::stat(archivo.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

platform::Shortcut acceso(const fs::path& carpeta) {
    return {std::string(nombre_acceso), ruta_programa(carpeta), carpeta,
            std::string(producto::identificador)};
}

// One shortcut step: shortcuts in `lugares` that start the earlier program are pointed at the
// new one; only when none was, a new one is written at the first place, unless the run makes no
// new shortcuts.
void poner_acceso(const std::vector<fs::path>& lugares, const Instalada& instalada,
                  const Opciones& opciones) {
    const fs::path programa = ruta_programa(instalada.carpeta);
    bool cambiado = false;
    if (instalada.programa_anterior)
        for (const fs::path& lugar : lugares)
            if (platform::shortcut_target(lugar) == instalada.programa_anterior &&
                platform::retarget_shortcut(lugar, programa))
                cambiado = true;
    if (cambiado || opciones.actualizacion || opciones.sin_accesos)
        return;
    if (platform::create_folders(lugares.front().parent_path()))
        (void)platform::write_shortcut(lugares.front(), acceso(instalada.carpeta));
}

// Writes one file of the install, asking `avance` when it cannot: false when it was skipped and
// no file stands in its place; the error when the run stops.
lib::Result<bool> escribir(const fs::path& archivo, std::string_view bytes, Avance& avance) {
    for (;;) {
        auto s = platform::replace_file(archivo, bytes, 0755);
        if (s)
            return true;
        switch (avance.archivo_fallido(archivo, s.error().message)) {
        case Decision::abortar:
            return lib::error("No se pudo escribir " + archivo.string() + ": " + s.error().message);
        case Decision::omitir:
            return tamano(archivo).has_value();
        case Decision::reintentar:
            break;
        }
    }
}

bool hay_entrada(const fs::path& ruta) {
    struct stat st {};
    return ::lstat(ruta.c_str(), &st) == 0;
}

std::string aviso_registro(std::string_view error) {
    return "No se pudieron guardar los datos de la instalación: " + std::string(error);
}

std::string aviso_carpeta(const fs::path& carpeta, std::string_view error) {
    return "No se puede instalar en la carpeta " + carpeta.string() + ": " + std::string(error);
}

} // namespace

fs::path ruta_programa(const fs::path& carpeta) {
    return carpeta / std::string(producto::archivo_programa);
}

std::optional<fs::path> carpeta_instalacion() {
    return platform::install_folder(producto::nombre);
}

lib::Status comprobar_webview(const Opciones& opciones, const std::string& biblioteca) {
    if (opciones.actualizacion || platform::library_loads(biblioteca))
        return {};
    return lib::error(std::string(aviso_sin_webview));
}

lib::Status cerrar_en_uso(const fs::path& programa, Avance& avance) {
    switch (platform::program_use(programa)) {
    case platform::ProgramUse::unused:
        return {};
    case platform::ProgramUse::in_use_without_rights:
        return lib::error(std::string(aviso_sin_permiso));
    case platform::ProgramUse::in_use:
        if (!avance.cerrar_programa())
            return lib::error(std::string(aviso_cerrar));
        break;
    }
    if (auto s = platform::close_program(programa, std::chrono::seconds(segundos_cierre)); !s)
        return lib::error("No se pudo cerrar Corvanil: " + s.error().message);
    return {};
}

lib::Status probar_carpeta(const fs::path& carpeta) {
    if (!carpeta.is_absolute())
        return lib::error("La carpeta de instalación debe ser una ruta completa: " +
                          carpeta.string());
    // The folders that are missing now, deepest first: made for the trial, and removed again.
    std::vector<fs::path> nuevas;
    for (fs::path p = carpeta; !platform::path_exists(p) && p != p.parent_path();
         p = p.parent_path())
        nuevas.push_back(p);
    lib::Status s = platform::create_folders(carpeta);
    if (s && ::access(carpeta.c_str(), W_OK | X_OK) != 0)
        s = lib::error(lib::os_error_text(errno));
    for (const fs::path& nueva : nuevas)
        (void)platform::remove_empty_folder(nueva);
    if (!s)
        return lib::error(aviso_carpeta(carpeta, s.error().message));
    return {};
}

lib::Result<Instalada> instalar(const Contenido& contenido, const Opciones& opciones,
                                const Eleccion& eleccion, Avance& avance) {
    Instalada instalada{eleccion.carpeta, std::nullopt};
    const fs::path& carpeta = eleccion.carpeta;
    const fs::path programa = ruta_programa(carpeta);
    const fs::path desinstalador = carpeta / std::string(archivo_desinstalador);
    if (!carpeta.is_absolute())
        return lib::error("La carpeta de instalación debe ser una ruta completa: " +
                          carpeta.string());

    // Each record as it stood before the run first changed it, and the install's files that
    // were not there: a run that stops puts them back, so that no record names what the run
    // took back or another install than the one in place. An earlier program or uninstaller that
    // was replaced stays new, and the records put back still name it.
    platform::RestorePoint antes;
    auto guardar = [&](lib::Result<platform::RestorePoint> punto) -> lib::Status {
        if (!punto)
            return punto.error();
        antes.add(std::move(*punto));
        return {};
    };
    auto parar = [&](std::string mensaje) -> lib::Result<Instalada> {
        if (auto s = antes.restore(); !s)
            mensaje += std::string(mensaje.ends_with('.') ? "" : ".") +
                       " Tampoco se pudo dejar como estaba: " + s.error().message;
        return lib::error(std::move(mensaje));
    };
    for (const fs::path& propio : {programa, desinstalador})
        if (!hay_entrada(propio))
            if (auto s = guardar(platform::save_file(propio)); !s)
                return lib::error(aviso_carpeta(carpeta, s.error().message));

    avance.paso("Preparando la carpeta de instalación");
    if (auto s = platform::create_folders(carpeta); !s)
        return parar(aviso_carpeta(carpeta, s.error().message));

    avance.paso("Cerrando Corvanil si está abierto");
    if (auto s = cerrar_en_uso(programa, avance); !s)
        return parar(s.error().message);

    avance.paso("Copiando Corvanil");
    auto programa_puesto = escribir(programa, contenido.programa, avance);
    if (!programa_puesto)
        return parar(programa_puesto.error().message);
    // Nothing is recorded or linked to a program that is not there.
    if (!*programa_puesto)
        return parar("No se instaló Corvanil: se omitió " + programa.string() +
                     " y no hay otro en su lugar.");

    // Optional: a registration that cannot be put back is not made.
    avance.paso("Registrando los enlaces de Corvanil");
    if (guardar(platform::save_url_scheme(producto::identificador, producto::esquema_url)))
        (void)platform::register_url_scheme(producto::identificador, producto::nombre,
                                            producto::esquema_url, programa);

    avance.paso("Copiando el desinstalador");
    auto desinstalador_puesto = escribir(desinstalador, contenido.desinstalador, avance);
    if (!desinstalador_puesto)
        return parar(desinstalador_puesto.error().message);

    // The next run and the uninstaller need both records: a run that cannot keep them fails.
    avance.paso("Guardando los datos de la instalación");
    const std::string grupo_registro = platform::install_record_group(producto::nombre);
    if (auto s = guardar(platform::save_settings(grupo_registro)); !s)
        return parar(aviso_registro(s.error().message));
    if (auto s = platform::record_install_folder(producto::nombre, carpeta); !s)
        return parar(aviso_registro(s.error().message));
    const auto previa =
        platform::read_settings(grupo_desinstalacion()).value_or(platform::SettingValues{});
    const auto previo_nombre = programa_previo(previa);
    if (previo_nombre)
        instalada.programa_anterior = carpeta / *previo_nombre;
    if (*desinstalador_puesto) {
        if (auto s = guardar(platform::save_settings(grupo_desinstalacion())); !s)
            return parar(aviso_registro(s.error().message));
        if (auto s = platform::write_settings(
                grupo_desinstalacion(),
                entrada_desinstalacion(previa, carpeta, contenido.programa.size(),
                                       tamano(desinstalador).value_or(0)));
            !s)
            return parar(aviso_registro(s.error().message));
        // Only once no record names it may the earlier program of another name go.
        if (previo_nombre && *previo_nombre != producto::archivo_programa)
            (void)platform::delete_file(*instalada.programa_anterior);
    }

    avance.paso("Creando los accesos directos");
    for (const auto& [medida, png] : contenido.iconos)
        (void)platform::install_icon(producto::identificador, medida, png);
    if (auto menu = platform::menu_folder();
        menu && eleccion.carpeta_menu && nombre_simple(*eleccion.carpeta_menu))
        poner_acceso({platform::shortcut_file(*menu / *eleccion.carpeta_menu, nombre_acceso),
                      platform::shortcut_file(*menu, nombre_acceso)},
                     instalada, opciones);
    if (eleccion.escritorio)
        acceso_escritorio(instalada, opciones);
    return instalada;
}

void acceso_escritorio(const Instalada& instalada, const Opciones& opciones) {
    if (auto escritorio = platform::desktop_folder())
        poner_acceso({platform::shortcut_file(*escritorio, nombre_acceso)}, instalada, opciones);
}

lib::Status abrir_programa(const fs::path& carpeta, std::string_view argumentos) {
    return platform::start_detached(ruta_programa(carpeta).string(), partir_orden(argumentos));
}

} // namespace corvanil::paquete
