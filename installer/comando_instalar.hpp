#pragma once
// The command "instalar": the install runs on the runtime's pool for blocking work, and the
// page's call is answered when it has ended.

#include <functional>

#include "framework/app.hpp"
#include "installer/instalar_programa.hpp"
#include "lib/result.hpp"

namespace instalador {

// Starts `instalacion` as blocking work of the application's runtime and answers `respuesta`
// when it has ended: null on success, its message, or the runtime's text when it ended in a
// fatal error. While one runs, another call is answered with `ya_en_curso` and starts nothing.
void comando_instalar(tela::App& app, tela::Responder respuesta,
                      std::function<lib::Status()> instalacion);

} // namespace instalador
