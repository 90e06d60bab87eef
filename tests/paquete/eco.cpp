// Stands in for the shell in a package: writes down the arguments it was started with, and the
// descriptors it got ("eco-descriptores.txt", one number a line).
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>

namespace {

// Read before this program opens any of its own.
std::string descriptores() {
    std::string lista;
    DIR* carpeta = ::opendir("/proc/self/fd");
    if (!carpeta)
        return lista;
    while (const dirent* e = ::readdir(carpeta)) {
        const std::string nombre = e->d_name;
        if (nombre != "." && nombre != ".." && nombre != std::to_string(::dirfd(carpeta)))
            lista += nombre + "\n";
    }
    ::closedir(carpeta);
    return lista;
}

} // namespace

int main(int argc, char** argv) {
    const std::string recibidos = descriptores();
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
