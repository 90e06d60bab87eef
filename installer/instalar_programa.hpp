#pragma once
// The install: the carried setup package is written out, running shells are ended, the setup
// runs silently and is awaited, its file is deleted, and the installed shell is looked for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace instalador {

// The answer while another install of this user is under way, in this installer or another:
// both would share the one setup file.
inline constexpr std::string_view ya_en_curso = "Ya hay una instalación en curso.";

// What one install works with.
struct Instalacion {
    std::string_view paquete;      // the setup package's bytes, written out unchanged
    std::string_view imagen_shell; // the image name of the running shells to end first
};

// The install with this program's carried package. Blocks for as long as the setup runs.
// Success, or the Spanish message the page shows; `ya_en_curso` while another one runs.
lib::Status instalar_programa();

// The same with what `instalacion` gives.
lib::Status instalar(const Instalacion& instalacion);

// The setup file's name: the shell's program name, "-setup-", the carried version and ".exe".
std::string nombre_archivo_setup();

// "La instalación terminó con el código " and the exit code read as a signed 32-bit number.
std::string mensaje_codigo(std::uint32_t codigo);

// The arguments with which Windows' taskkill ends every process of an image at once.
std::vector<std::string> argumentos_taskkill(std::string_view imagen);

} // namespace instalador
