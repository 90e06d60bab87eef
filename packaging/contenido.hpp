#pragma once
// What a setup package carries and where its files and records go.

#include <array>
#include <string>
#include <string_view>

#include "corvanil/producto.hpp"

namespace corvanil::paquete {

// The uninstaller's file name beside the program ("uninstall.exe" on Windows).
inline constexpr std::string_view archivo_desinstalador = "uninstall";

// Names of the carried entries.
inline constexpr std::string_view entrada_programa = producto::archivo_programa;
inline constexpr std::string_view entrada_desinstalador = archivo_desinstalador;
// The wizard's module: loaded only for a run that shows windows.
inline constexpr std::string_view entrada_asistente = "asistente.so";
// The program's icon, one entry a size: "icono-<size>.png".
inline constexpr std::array<unsigned, 3> tamanos_icono = {32, 128, 256};
inline std::string entrada_icono(unsigned tamano) {
    return "icono-" + std::to_string(tamano) + ".png";
}

// The per-user settings group of the uninstall entry, beside the product's record
// (platform::install_record_group).
inline std::string grupo_desinstalacion() {
    return std::string(producto::nombre) + "/Uninstall";
}

// A name of one entry in a folder: not empty, not "." or "..", with no separator.
inline bool nombre_simple(std::string_view nombre) {
    return !nombre.empty() && nombre != "." && nombre != ".." &&
           nombre.find('/') == std::string_view::npos;
}

// The application menu's folder of a run without a choice, and the shortcuts' name.
inline constexpr std::string_view carpeta_menu = producto::nombre;
inline constexpr std::string_view nombre_acceso = producto::nombre;

// The wizard's language, recorded after an interactive install (Spanish).
inline constexpr std::string_view idioma_asistente = "1034";

// How long a running program has to close after being asked, before it is ended.
inline constexpr int segundos_cierre = 3;

} // namespace corvanil::paquete
