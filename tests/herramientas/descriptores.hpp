#pragma once
// What a stand-in program that the tests start got of its parent: its open descriptors, read
// before it opens any of its own, one a line as "<number> <what it leads to>".
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace prueba {

inline std::string descriptores_recibidos() {
    std::string lista;
    DIR* carpeta = ::opendir("/proc/self/fd");
    if (!carpeta)
        return lista;
    while (const dirent* e = ::readdir(carpeta)) {
        const std::string nombre = e->d_name;
        if (nombre == "." || nombre == ".." || nombre == std::to_string(::dirfd(carpeta)))
            continue;
        char destino[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + nombre).c_str(), destino, sizeof destino);
        lista +=
            nombre + " " + std::string(destino, n > 0 ? static_cast<std::size_t>(n) : 0) + "\n";
    }
    ::closedir(carpeta);
    return lista;
}

} // namespace prueba
