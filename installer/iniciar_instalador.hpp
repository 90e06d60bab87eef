#pragma once

namespace instalador {

// The whole start-up of the installer; it does not return. The arguments change nothing: they
// are handed to the framework only as the program's record of its command line.
[[noreturn]] void iniciar_instalador(int argc, char** argv);

} // namespace instalador
