#pragma once
// Completing the login from a deep link, and the second launch.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/url.hpp"

namespace tela {
class App;
class Window;
struct Event;
} // namespace tela

namespace corvanil {

class Pendiente;

// The URLs of a "deep-link://new-url" payload: a JSON array of absolute URL strings; none when
// anything in it is off.
std::optional<std::vector<lib::Url>> urls_del_evento(std::string_view payload);

struct EnlaceEntrada {
    std::string t;
    std::string estado;
    std::string next; // "/" when the link has none
};

// A "corvanil://entrar" link with "t" and "estado" in its query (the last value of a name counts).
std::optional<EnlaceEntrada> leer_enlace_entrada(const lib::Url& url);

// The confirm page: "/auth/confirmar" on the base URL with "token_hash" and "next".
lib::Url url_confirmacion(const lib::Url& base, const EnlaceEntrada& enlace);

// The first link of the payload that echoes the pending state value, which it uses up.
std::optional<lib::Url> confirmacion_para(std::string_view payload, Pendiente& pendiente,
                                          const lib::Url& base);

std::optional<tela::Window> ventana_principal(tela::App& app);
void mostrar_ventana(tela::App& app);

void al_segunda_instancia(tela::App& app, const std::vector<std::string>& argumentos,
                          const std::string& carpeta);
void al_abrir_url(tela::App& app, const lib::Url& base, const tela::Event& evento);

} // namespace corvanil
