/*
 * Sets up the running application once the event loop runs. It first registers shared states and
 * deep-link schemes. It then builds the window "main" on the base URL with its handlers, and only
 * then listens for incoming links. An error from parsing the base URL or building the window stops
 * setup and is returned.
 */
#include "shell/configurar.hpp"

#include "framework/app.hpp"
#include "framework/deep_link.hpp"
#include "framework/window_builder.hpp"
#include "shell/actualizacion.hpp"
#include "shell/agente_usuario.hpp"
#include "shell/ajustes.hpp"
#include "shell/caidas_pagina.hpp"
#include "shell/config/identidad.hpp"
#include "shell/enlace_profundo.hpp"
#include "shell/impresion_directa.hpp"
#include "shell/navegacion.hpp"
#include "shell/pendiente.hpp"

namespace corvanil {

lib::Status configurar(tela::App& app, CanalMacs::Receiver macs) {
    // Registered before the window and the listener, which look these states up; the link handler
    // returns early without `Pendiente`.
    app.manage_new<Pendiente>();
    app.manage_new<TurnoActualizacion>();
    // Rewritten at every start; a refused registration leaves the previous one and is no
    // reason to keep the user from working.
    if (auto* enlaces = app.plugin<tela::DeepLinkPlugin>())
        (void)enlaces->register_all();

    auto base = lib::Url::parse(ajustes::url_base);
    // A base that does not parse fails setup before any window exists.
    if (!base)
        return base.error();

    tela::WindowBuilder ventana(app, "main", {tela::WindowContent::Kind::External, base->href()});
    // The extra browser arguments are added only when direct printing is on.
    if (impresion_directa_activa())
        ventana.additional_browser_args(std::string(argumentos_impresion_directa));
    ventana.title(std::string(nombre_producto));
    // The receiver is moved in, so the MAC list is taken once here.
    ventana.user_agent(agente_usuario(std::move(macs)));
    ventana.inner_size(1366, 820).min_inner_size(1000, 640).maximized(true);
    // The handler keeps its own parsed base URL to judge each navigation.
    ventana.on_navigation([app, base = *base](const lib::Url& destino) mutable {
        return al_navegar(app, base, destino);
    });
    ventana.on_web_content_ended(
        [app, caidas = std::vector<Instante>()]() mutable { al_caer_pagina(app, caidas); });
    auto creada = ventana.build();
    if (!creada)
        return creada.error();

    // Registered only after the window was built; a failed build leaves no listener.
    app.listen("deep-link://new-url", [app, base = *base](const tela::Event& evento) mutable {
        al_abrir_url(app, base, evento);
    });
    return {};
}

} // namespace corvanil
