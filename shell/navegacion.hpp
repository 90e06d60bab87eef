#pragma once
// The web application drives the shell only by navigating its window to reserved paths on its
// own host; those navigations are cancelled and turned into actions.

#include <optional>
#include <string>
#include <string_view>

#include "lib/url.hpp"

namespace tela {
class App;
}

namespace corvanil {

enum class RutaReservada { Ninguna, Actualizar, ImpresionDirecta, Entrar };

// Host (without port) and exact path; scheme, port, query and fragment are not compared.
RutaReservada ruta_reservada(const lib::Url& destino, const lib::Url& base);

// True as soon as one decoded pair is "activar" = "1".
bool activar_pedido(std::optional<std::string_view> consulta);

// The intercepted URL with every "estado" pair replaced by one ("estado", estado) at the end.
std::string url_de_entrada(lib::Url interceptada, std::string_view estado);

// The navigation handler of the window "main": true lets the navigation proceed.
bool al_navegar(tela::App& app, const lib::Url& base, const lib::Url& destino);

} // namespace corvanil
