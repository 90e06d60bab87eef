#pragma once
// The installer's own identity, fixed when it is built. The shell it installs has its own (the
// generated header corvanil/producto.hpp).

#include <string_view>

namespace instalador {

inline constexpr std::string_view nombre_producto = "Instalar Corvanil";
// Set in installer/CMakeLists.txt, which also stamps it on the program.
inline constexpr std::string_view version = CORVANIL_INSTALADOR_VERSION;
// Names the installer data folder under the local application-data folder.
inline constexpr std::string_view identificador = "com.corvanil.instalador";

} // namespace instalador
