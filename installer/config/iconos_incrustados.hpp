#pragma once
// The program's icon PNGs, built into it (see CMakeLists.txt).

#include "framework/assets.hpp"

namespace instalador {

extern const tela::EmbeddedTable iconos_incrustados;

} // namespace instalador
