#pragma once

#include "framework/assets.hpp"
#include "framework/context.hpp"

namespace instalador {

// The installer's application context, built from constants around the embedded-file table
// that the start-up hands it. Runs on the configuration thread (it needs an 8 MiB stack); a
// fixed text that fails to parse is a fatal error that releases everything built so far.
tela::Context contexto_instalador(tela::EmbeddedTable tabla);

} // namespace instalador
