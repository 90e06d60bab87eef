#pragma once
// The installer's application configuration record and package information.

#include "framework/config.hpp"
#include "framework/context.hpp"

namespace instalador {

// Identity, the frameless window "main" on the embedded page, the page API object, the build
// and bundle sections; every other value is the framework's default.
tela::Config configuracion_instalador();

// The window "main".
tela::WindowConfig ventana_principal();

// Name, version (parsed; a version that does not parse is a fatal error), authors, description
// and package name of the installer.
tela::PackageInfo descripcion_paquete();

} // namespace instalador
