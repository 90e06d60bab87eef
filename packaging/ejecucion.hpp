#pragma once
// One run of a setup program: what it carries decides whether it installs or uninstalls, its
// options whether it shows windows.

#include <span>
#include <string>

namespace corvanil::paquete {

// The exit code of the run (0 done, 1 cancelled by the user, 2 failed). `biblioteca_webview` is
// the library that the web view needs.
int ejecutar(std::span<const std::string> argumentos, const std::string& biblioteca_webview);

} // namespace corvanil::paquete
