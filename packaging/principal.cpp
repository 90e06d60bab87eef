// The setup program: installs the program it carries, or, carrying only its wizard, is the
// uninstaller of an install. It links no toolkit, so that a silent run starts without one.
#include <chrono>
#include <string>
#include <vector>

#include "packaging/ejecucion.hpp"

#ifndef CORVANIL_BIBLIOTECA_WEBVIEW
#error "CORVANIL_BIBLIOTECA_WEBVIEW names the web view's library"
#endif
#ifndef CORVANIL_ESPERA_TURNO
#error "CORVANIL_ESPERA_TURNO: the seconds a silent run waits for another run's install lock"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> argumentos(argv + (argc > 0 ? 1 : 0), argv + argc);
    return corvanil::paquete::ejecutar(argumentos, CORVANIL_BIBLIOTECA_WEBVIEW,
                                       std::chrono::seconds(CORVANIL_ESPERA_TURNO));
}
