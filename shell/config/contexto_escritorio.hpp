#pragma once

#include "framework/assets.hpp"
#include "framework/context.hpp"

namespace corvanil {

// The shell's application context, built from constants around the embedded-file table that
// the start-up makes. Runs on the configuration thread (it needs an 8 MiB stack); a fixed text
// that fails to parse is a fatal error that releases everything built so far.
tela::Context contexto_escritorio(tela::EmbeddedTable tabla);

} // namespace corvanil
