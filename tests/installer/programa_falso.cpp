// Stands in for the installed shell: it carries the shell's version, and when started it writes
// down its arguments in the file PROGRAMA_FALSO_MARCA names.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (const char* marca = std::getenv("PROGRAMA_FALSO_MARCA")) {
        std::ofstream out(marca, std::ios::app);
        out << "iniciado";
        for (int i = 1; i < argc; ++i)
            out << ' ' << argv[i];
        out << '\n';
    }
    return 0;
}
