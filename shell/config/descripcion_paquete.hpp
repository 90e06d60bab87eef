#pragma once

#include "framework/context.hpp"

namespace corvanil {

// Name, version (parsed; a version that does not parse is a fatal error), authors, description
// and package name of the shell.
tela::PackageInfo descripcion_paquete();

} // namespace corvanil
