#pragma once
// The installer page's five commands.

#include <optional>
#include <string_view>

#include "framework/app.hpp"

namespace instalador {

enum class Comando { Abrir, Estado, Cerrar, Instalar, Minimizar };

// The command a name stands for, compared byte for byte with "abrir", "estado", "cerrar",
// "instalar" and "minimizar"; none for any other name.
std::optional<Comando> comando_de(std::string_view nombre);

// Carries out one of the five commands and answers it (for "instalar" once the install has
// ended); arguments are never read. False for any other name, which is left unanswered.
bool despachar_comando(tela::Invoke& llamada);

} // namespace instalador
