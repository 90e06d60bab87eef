// Stands in for the shell's setup package: it installs the stand-in shell at the install folder
// and ends as the test asks.
//   SETUP_FALSO_REGISTRO=<file>  appends its arguments there
//   SETUP_FALSO_ESPERA_MS=<n>    waits that long first
//   SETUP_FALSO_SOLTAR=<file>    waits first until that file exists: the test lets it go
//   SETUP_FALSO_NADA=1           installs nothing
//   SETUP_FALSO_SENAL=<n>        ends by that signal
//   SETUP_FALSO_CODIGO=<n>       exit code (default 0)
//   SETUP_FALSO_CODIGOS=<a,b,..> exit code of the first, second, ... run (counted in the record)
//   SETUP_FALSO_DESCRIPTORES=<file>  writes there the descriptors it got, "<number> <target>" each
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "corvanil/producto.hpp"
#include "platform/files.hpp"
#include "platform/install_record.hpp"
#include "tests/herramientas/descriptores.hpp"

namespace prueba {
std::string_view programa(); // the stand-in shell, built into this program
}

namespace {

int numero(const char* nombre, int predeterminado) {
    const char* valor = std::getenv(nombre);
    return valor ? std::atoi(valor) : predeterminado;
}

} // namespace

// The code of this run from a list, the runs so far being the lines of the record.
int codigo_de_la_lista(const char* lista, const char* registro) {
    std::ifstream anterior(registro ? registro : "");
    std::string linea;
    int corridas = 0;
    while (std::getline(anterior, linea))
        ++corridas;
    std::stringstream codigos(lista);
    std::string codigo;
    for (int i = 0; i <= corridas; ++i)
        if (!std::getline(codigos, codigo, ','))
            return 0; // past the end of the list
    return std::atoi(codigo.c_str());
}

int main(int argc, char** argv) {
    if (const char* archivo = std::getenv("SETUP_FALSO_DESCRIPTORES")) {
        const std::string lista = prueba::descriptores_recibidos();
        std::ofstream(archivo) << lista;
    }
    const char* lista = std::getenv("SETUP_FALSO_CODIGOS");
    const int codigo = lista ? codigo_de_la_lista(lista, std::getenv("SETUP_FALSO_REGISTRO"))
                             : numero("SETUP_FALSO_CODIGO", 0);
    if (const char* registro = std::getenv("SETUP_FALSO_REGISTRO")) {
        std::ofstream out(registro, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << (i + 1 < argc ? " " : "");
        out << '\n';
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(numero("SETUP_FALSO_ESPERA_MS", 0)));
    if (const char* soltar = std::getenv("SETUP_FALSO_SOLTAR"))
        while (!std::filesystem::exists(soltar))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!std::getenv("SETUP_FALSO_NADA")) {
        auto carpeta = platform::install_folder(producto::nombre);
        if (!carpeta || !platform::create_folders(*carpeta) ||
            !platform::write_new_file(*carpeta / producto::archivo_programa, prueba::programa(),
                                      0755))
            return 2;
    }
    if (int senal = numero("SETUP_FALSO_SENAL", 0))
        std::raise(senal);
    return codigo;
}
