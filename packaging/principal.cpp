// The setup program: installs the program it carries, or, carrying only its wizard, is the
// uninstaller of an install. It links no toolkit, so that a silent run starts without one.
#include <string>
#include <vector>

#include "packaging/ejecucion.hpp"

#ifndef CORVANIL_BIBLIOTECA_WEBVIEW
#error "CORVANIL_BIBLIOTECA_WEBVIEW names the web view's library"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> argumentos(argv + (argc > 0 ? 1 : 0), argv + argc);
    return corvanil::paquete::ejecutar(argumentos, CORVANIL_BIBLIOTECA_WEBVIEW);
}
