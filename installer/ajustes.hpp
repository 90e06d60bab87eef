#pragma once
// Settings fixed when the installer program is built (see instalador.cmake).

#include <string_view>

namespace instalador::ajustes {

// The setup package the installer carries, in the program's read-only data.
std::string_view paquete();

// The image name of the shell processes that an install ends first.
extern const std::string_view imagen_shell;

} // namespace instalador::ajustes
