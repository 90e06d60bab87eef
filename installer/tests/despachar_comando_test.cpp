/*
 * Checks that comando_de maps exactly the five command names, compared byte for byte, to their
 * Comando values and gives nullopt for every other input listed.
 */
#include "installer/despachar_comando.hpp"

#include <gtest/gtest.h>

namespace instalador {
namespace {

using namespace std::string_view_literals;

TEST(DespacharComando, TheFiveNamesByteForByte) {
    // The rejected inputs vary one thing each: letter case, a space before or after, a trailing
    // NUL (the sv literal keeps it) or newline, a prefix, an extension, empty input, a longer
    // colon-separated name and a non-ASCII first letter.
    const std::pair<std::string_view, std::optional<Comando>> casos[] = {
        {"abrir", Comando::Abrir},
        {"estado", Comando::Estado},
        {"cerrar", Comando::Cerrar},
        {"instalar", Comando::Instalar},
        {"minimizar", Comando::Minimizar},
        {"Abrir", std::nullopt},
        {"CERRAR", std::nullopt},
        {" minimizar", std::nullopt},
        {"minimizar ", std::nullopt},
        {"estado\0"sv, std::nullopt},
        {"instalar\n", std::nullopt},
        {"instala", std::nullopt}, // seven bytes never match
        {"abrir12", std::nullopt},
        {"ab", std::nullopt},
        {"", std::nullopt},
        {"plugin:window|minimize", std::nullopt},
        {"\u00e9stado", std::nullopt},
    };
    // Streaming the name into the failure message shows which input went wrong.
    for (const auto& [nombre, comando] : casos)
        EXPECT_EQ(comando_de(nombre), comando) << nombre;
}

} // namespace
} // namespace instalador
