#pragma once
// The installer page and its fonts, built into the program (see instalador.cmake).

#include "framework/assets.hpp"

namespace instalador {

extern const tela::EmbeddedTable archivos_incrustados;

} // namespace instalador
