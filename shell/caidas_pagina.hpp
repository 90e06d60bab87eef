#pragma once
// When the process behind the page of the window "main" dies (a crash in the engine, the system
// out of memory), the page is loaded again; when it keeps dying, a short message offers to try
// again instead of a frozen window.

#include <chrono>
#include <string_view>
#include <vector>

namespace tela {
class App;
}

namespace corvanil {

inline constexpr std::string_view aviso_caida = "Corvanil tuvo un problema al mostrar la página.";
inline constexpr std::string_view boton_reintentar = "Reintentar";

using Instante = std::chrono::steady_clock::time_point;

enum class TrasCaida { Recargar, Avisar };

// `caidas` keeps the ends of the last minute and gains the one at `ahora`: more than three
// within a minute, and the message is shown instead of loading the page once more.
TrasCaida tras_caida(std::vector<Instante>& caidas, Instante ahora);

// The window's handler for the end of its page's process.
void al_caer_pagina(tela::App& app, std::vector<Instante>& caidas);

} // namespace corvanil
