/*
 * Changes to the environment go through poner or quitar. Each of them first saves the variable's
 * earlier value, once per name. The destructor can then put every variable back as it was before
 * the object first touched it, and afterwards delete the whole folder tree. Copying is deleted so
 * that only one object does this restoring and deleting.
 */
#pragma once
// A throw-away home for one test: its own local application-data, settings and temporary-files
// folders, with the variables that name them set for this process and put back afterwards.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

namespace instalador::prueba {

class Entorno {
public:
    Entorno() {
        char plantilla[] = "/tmp/instalador-prueba-XXXXXX";
        // mkdtemp fills in the X's of plantilla in place and creates that folder with owner-only
        // access; raiz takes the returned path.
        raiz = ::mkdtemp(plantilla);
        for (const char* carpeta : {"local", "config", "temp", "home"})
            std::filesystem::create_directory(raiz / carpeta);
        poner("LOCALAPPDATA", (raiz / "local").string());
        poner("XDG_CONFIG_HOME", (raiz / "config").string());
        poner("TEMP", (raiz / "temp").string());
        poner("HOME", (raiz / "home").string());
        // Left unset so that lookups of the data home fall back to the HOME set above, unless a
        // test sets it itself.
        quitar("XDG_DATA_HOME");
    }
    ~Entorno() {
        for (const auto& [nombre, valor] : anteriores) {
            if (valor)
                ::setenv(nombre.c_str(), valor->c_str(), 1);
            else
                ::unsetenv(nombre.c_str());
        }
        std::filesystem::remove_all(raiz);
    }
    Entorno(const Entorno&) = delete;
    Entorno& operator=(const Entorno&) = delete;

    void poner(const std::string& nombre, const std::string& valor) {
        guardar(nombre);
        ::setenv(nombre.c_str(), valor.c_str(), 1);
    }
    void quitar(const std::string& nombre) {
        guardar(nombre);
        ::unsetenv(nombre.c_str());
    }

    std::filesystem::path raiz;

private:
    void guardar(const std::string& nombre) {
        // Only the first save for a name counts, so repeated poner or quitar calls still restore
        // the value from before this object.
        if (anteriores.contains(nombre))
            return;
        const char* valor = std::getenv(nombre.c_str());
        // nullopt marks a variable that was unset, so the destructor unsets it rather than setting
        // it to an empty string.
        anteriores[nombre] = valor ? std::optional<std::string>(valor) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> anteriores;
};

} // namespace instalador::prueba
