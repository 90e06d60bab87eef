// Stands in for the shell in a package: writes down the arguments it was started with, and the
// descriptors it got ("eco-descriptores.txt").
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/herramientas/descriptores.hpp"

int main(int argc, char** argv) {
    const std::string recibidos = prueba::descriptores_recibidos();
    const char* temp = std::getenv("TEMP");
    const std::string carpeta = temp ? temp : "/tmp";
    // Whole or not at all, for a test that waits for it.
    std::ofstream(carpeta + "/eco-descriptores.tmp") << recibidos;
    std::rename((carpeta + "/eco-descriptores.tmp").c_str(),
                (carpeta + "/eco-descriptores.txt").c_str());
    std::ofstream out(carpeta + "/eco.txt", std::ios::app);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    out << "--\n";
    return 0;
}
