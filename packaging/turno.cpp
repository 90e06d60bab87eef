/*
 * Takes the per-user install lock at most once per run. An already held lock ends the call at
 * once. A lock handed on by the starting program comes next. Otherwise the lock file in the
 * private temporary folder is taken, and only a silent run waits for it, up to espera_.
 */
#include "packaging/turno.hpp"

#include <string>

#include "corvanil/producto.hpp"
#include "platform/private_folder.hpp"

namespace corvanil::paquete {

namespace {

lib::Error sin_comprobar(const lib::Error& error) {
    return lib::error("No se pudo comprobar si hay otra instalación en curso: " + error.message);
}

} // namespace

lib::Status Turno::tomar(bool esperando) {
    if (candado_)
        return {};
    // In the folder that every program of the user finds, the installer's among them.
    auto carpeta = platform::private_temp_folder();
    if (!carpeta)
        return sin_comprobar(carpeta.error());
    const auto archivo = carpeta->entry(producto::candado_instalacion);
    // The inherited lock is checked first, because its holder is the starting program and an
    // attempt to take the lock anew would wait or fail against it.
    if ((candado_ = platform::inherited_exclusive_lock(archivo)))
        return {};
    auto candado =
        platform::exclusive_lock(archivo, esperando ? espera_ : std::chrono::milliseconds(0));
    if (!candado)
        return sin_comprobar(candado.error());
    // The call worked, but another holder kept the lock through the whole wait.
    if (!*candado)
        return lib::error(std::string(aviso_en_curso));
    candado_ = std::move(*candado);
    return {};
}

} // namespace corvanil::paquete
