#pragma once
// The setup's command line: its options, and command texts split into words and back.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanil::paquete {

// The options of a run.
struct Opciones {
    bool silencioso = false;    // "/S"
    bool pasivo = false;        // "/P"
    bool sin_accesos = false;   // "/NS"
    bool actualizacion = false; // "/UPDATE"
    bool abrir = false;         // "/R"
    std::string argumentos;     // "/ARGS"
};

// The arguments as one command text: joined by single spaces, and an argument that holds a blank
// but no quotation mark put in double quotes, so that it stays one word.
std::string unir_argumentos(std::span<const std::string> argumentos);

// "/S" counts only as an argument of its own, spelled exactly so.
bool pide_silencio(std::span<const std::string> argumentos);

// The option `nombre` ("/P") found outside quoted stretches (", ' and `), its letters compared
// without regard to case and only as far as they go; none when it is absent. Its value is the
// text after the letters up to the next "/" outside quoted stretches, trimmed of spaces and of
// one pair of enclosing quotation marks of the same kind.
std::optional<std::string> buscar_opcion(std::string_view linea, std::string_view nombre);

Opciones leer_opciones(std::span<const std::string> argumentos);

// A command text split into words: blanks separate them; a stretch in single quotes is taken as
// it stands, one in double quotes too except that \" and \\ stand for " and \.
std::vector<std::string> partir_orden(std::string_view texto);

// One word in double quotes, readable back by `partir_orden`.
std::string citar(std::string_view palabra);

} // namespace corvanil::paquete
