#pragma once

namespace corvanil {

// The whole start-up of the shell; it does not return.
[[noreturn]] void iniciar(int argc, char** argv);

} // namespace corvanil
