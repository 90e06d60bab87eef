#pragma once
// The command "estado": which shell version the installer carries, whether the shell is
// installed, and which version is.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace instalador {

struct Estado {
    std::string version; // the carried shell version
    bool instalada = false;
    std::optional<std::string> version_instalada;
};

// The probe at the install location: an entry there counts as installed; its version is read
// only then.
Estado estado_actual();

// {"version":…,"instalada":…,"version_instalada":…}: compact, keys in this order, absent as null.
std::string estado_json(const Estado& estado);

// The version of the program at `ruta`; none when it carries none, it is not a regular file, or
// the version reads as empty.
std::optional<std::string> leer_version_instalada(const std::filesystem::path& ruta);

// What a version read from a program becomes: decoded as UTF-8 (invalid sequences as U+FFFD)
// and trimmed of white space; none when nothing is left.
std::optional<std::string> version_de_salida(std::string_view bytes);

// The arguments with which Windows PowerShell prints the product version of the program at
// `ruta` (a native path): "-NoProfile", "-Command" and the script, in which the path stands in
// single quotes with every single quotation mark doubled (unpaired surrogates as U+FFFD).
std::vector<std::string> argumentos_powershell(std::u16string_view ruta);

} // namespace instalador
