#pragma once
// The shell's application configuration record.

#include "framework/config.hpp"
#include "lib/json.hpp"

namespace corvanil {

// Identity, application, build and bundle sections and the plug-in settings, all constants.
tela::Config configuracion_escritorio();

// The packaging settings the setup package is made from; values that are absent are left out.
lib::OrderedJson seccion_empaquetado();

} // namespace corvanil
