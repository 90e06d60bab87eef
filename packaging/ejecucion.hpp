#pragma once
// One run of a setup program: what it carries decides whether it installs or uninstalls, its
// options whether it shows windows.

#include <chrono>
#include <span>
#include <string>

namespace corvanil::paquete {

// The exit code of the run (0 done, 1 cancelled by the user, 2 failed). `biblioteca_webview` is
// the library that the web view needs; a silent run waits up to `espera_turno` for another run to
// let the install lock go.
int ejecutar(std::span<const std::string> argumentos, const std::string& biblioteca_webview,
             std::chrono::milliseconds espera_turno);

} // namespace corvanil::paquete
