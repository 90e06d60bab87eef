#pragma once
// The shell's identity, fixed when it is built; the configuration and the shell share it.

#include <string_view>

#include "corvanil/producto.hpp"

namespace corvanil {

inline constexpr std::string_view nombre_producto = producto::nombre;
inline constexpr std::string_view version = producto::version;
// Names the shell data folder under the local application-data folder.
inline constexpr std::string_view identificador = producto::identificador;
inline constexpr std::string_view esquema_url = producto::esquema_url;

} // namespace corvanil
