/*
 * Turns an incoming deep-link event into the login confirm page. It parses the payload into URLs
 * and reads each as an entry link. It accepts the first whose state value matches and uses up the
 * pending one, then builds the confirm URL on the base. It navigates the window "main" there and
 * brings that window forward. A second launch hands its arguments to the deep-link plug-in and
 * also brings the window forward.
 */
#include "shell/enlace_profundo.hpp"

#include <map>

#include "framework/app.hpp"
#include "framework/deep_link.hpp"
#include "lib/fatal.hpp"
#include "lib/form.hpp"
#include "lib/json.hpp"
#include "shell/config/identidad.hpp"
#include "shell/pendiente.hpp"

namespace corvanil {

std::optional<std::vector<lib::Url>> urls_del_evento(std::string_view payload) {
    // Parsing does not throw; bad text gives a value that is not an array and so none. An empty
    // array gives an empty list.
    lib::Json json = lib::Json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (!json.is_array())
        return std::nullopt;
    std::vector<lib::Url> urls;
    for (const auto& elemento : json) {
        // One element that is not a string, or that does not parse as a URL, rejects the whole
        // payload.
        if (!elemento.is_string())
            return std::nullopt;
        auto url = lib::Url::parse(elemento.get_ref<const std::string&>());
        if (!url)
            return std::nullopt;
        urls.push_back(std::move(*url));
    }
    return urls;
}

std::optional<EnlaceEntrada> leer_enlace_entrada(const lib::Url& url) {
    // For this scheme the host is kept as written, so "ENTRAR" is another host.
    if (url.scheme() != esquema_url || url.host() != std::optional<std::string_view>("entrar"))
        return std::nullopt;
    std::map<std::string, std::string> valores;
    // An absent query reads as empty. A later value of a name overwrites an earlier one, so
    // "t=a&t=b" gives "b".
    for (auto& [nombre, valor] : lib::form_parse(url.query().value_or("")))
        valores[nombre] = std::move(valor);
    auto t = valores.find("t");
    auto estado = valores.find("estado");
    // Both names are required, though their values may be empty.
    if (t == valores.end() || estado == valores.end())
        return std::nullopt;
    auto next = valores.find("next");
    return EnlaceEntrada{t->second, estado->second, next == valores.end() ? "/" : next->second};
}

lib::Url url_confirmacion(const lib::Url& base, const EnlaceEntrada& enlace) {
    // The absolute path replaces the base's path and keeps its origin. A failed parse stops the
    // program.
    lib::Url url = lib::expect_ok(lib::Url::parse("/auth/confirmar", &base));
    url.set_query(lib::form_serialize({{"token_hash", enlace.t}, {"next", enlace.next}}));
    return url;
}

std::optional<lib::Url> confirmacion_para(std::string_view payload, Pendiente& pendiente,
                                          const lib::Url& base) {
    auto urls = urls_del_evento(payload);
    if (!urls)
        return std::nullopt;
    for (const auto& url : *urls) {
        auto enlace = leer_enlace_entrada(url);
        // `consumir` is called only for a readable entry link. The first match returns, so no
        // later link uses a state.
        if (enlace && pendiente.consumir(enlace->estado))
            return url_confirmacion(base, *enlace);
    }
    return std::nullopt;
}

std::optional<tela::Window> ventana_principal(tela::App& app) {
    return app.window("main");
}

void mostrar_ventana(tela::App& app) {
    auto ventana = ventana_principal(app);
    if (!ventana)
        return;
    (void)ventana->unminimize();
    (void)ventana->show();
    (void)ventana->set_focus();
}

void al_segunda_instancia(tela::App& app, const std::vector<std::string>& argumentos,
                          const std::string& /*carpeta*/) {
    // The second launch's arguments go to the plug-in, which handles any link in them. The window
    // is brought forward either way.
    if (auto* enlaces = app.plugin<tela::DeepLinkPlugin>())
        enlaces->handle_cli_arguments(argumentos);
    mostrar_ventana(app);
}

void al_abrir_url(tela::App& app, const lib::Url& base, const tela::Event& evento) {
    auto* pendiente = app.state<Pendiente>();
    // Without the pending state, the event is ignored.
    if (!pendiente)
        return;
    auto confirmacion = confirmacion_para(evento.payload, *pendiente, base);
    if (!confirmacion)
        return;
    // Navigates only when the window exists, but the attempt to show it is made in both cases.
    if (auto ventana = ventana_principal(app))
        (void)ventana->navigate(*confirmacion);
    mostrar_ventana(app);
}

} // namespace corvanil
