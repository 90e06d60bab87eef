#pragma once
// The shell's identity, fixed when it is built; the configuration and the shell share it.

#include <string_view>

namespace corvanil {

inline constexpr std::string_view nombre_producto = "Corvanil";
inline constexpr std::string_view version = "0.6.1";
// Names the shell data folder under the local application-data folder.
inline constexpr std::string_view identificador = "com.corvanil.app";
inline constexpr std::string_view esquema_url = "corvanil";

} // namespace corvanil
