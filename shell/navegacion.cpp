/*
 * Decides, for each navigation of the main window, whether it proceeds or becomes a shell action.
 * ruta_reservada classifies the target against the base URL, and al_navegar cancels reserved paths
 * and starts the update, the direct-printing switch or the login hand-off. The update and printing
 * actions run on detached threads, so the handler returns at once. The login hand-off stores a
 * fresh state value in Pendiente before opening the system browser.
 */
#include "shell/navegacion.hpp"

#include "framework/app.hpp"
#include "framework/opener.hpp"
#include "lib/form.hpp"
#include "lib/thread.hpp"
#include "lib/uuid.hpp"
#include "shell/actualizacion.hpp"
#include "shell/impresion_directa.hpp"
#include "shell/pendiente.hpp"

namespace corvanil {

RutaReservada ruta_reservada(const lib::Url& destino, const lib::Url& base) {
    auto host = destino.host();
    // A target with no host, or on another host, is never reserved, so navigation elsewhere always
    // proceeds.
    if (!host || host != base.host())
        return RutaReservada::Ninguna;
    std::string_view ruta = destino.path();
    if (ruta == "/escritorio/actualizar")
        return RutaReservada::Actualizar;
    if (ruta == "/escritorio/impresion-directa")
        return RutaReservada::ImpresionDirecta;
    if (ruta == "/escritorio/entrar")
        return RutaReservada::Entrar;
    return RutaReservada::Ninguna;
}

bool activar_pedido(std::optional<std::string_view> consulta) {
    for (const auto& [nombre, valor] : lib::form_parse(consulta.value_or("")))
        if (nombre == "activar" && valor == "1")
            return true;
    return false;
}

std::string url_de_entrada(lib::Url interceptada, std::string_view estado) {
    lib::FormPairs pares;
    for (auto& par : lib::form_parse(interceptada.query().value_or("")))
        if (par.first != "estado")
            pares.push_back(std::move(par));
    // Example: the query a=1&estado=x with estado s2 yields the pairs a=1 and estado=s2, other
    // pairs keeping their order.
    pares.emplace_back("estado", std::string(estado));
    interceptada.set_query(lib::form_serialize(pares));
    return interceptada.href();
}

namespace {

void entregar_entrada(tela::App& app, const lib::Url& destino) {
    // The state value must not travel in the clear: any other scheme of the host is cancelled
    // and nothing is opened (the port is not compared).
    if (destino.scheme() != "https")
        return;
    std::string estado = lib::uuid_v4();
    // Stored before the browser opens, so a deep link that echoes the value finds it pending.
    if (auto* pendiente = app.state<Pendiente>())
        pendiente->guardar(estado);
    // A browser that does not open leaves the login pending until the next hand-off.
    if (auto* abridor = app.plugin<tela::OpenerPlugin>())
        (void)abridor->open_url(url_de_entrada(destino, estado));
}

} // namespace

bool al_navegar(tela::App& app, const lib::Url& base, const lib::Url& destino) {
    switch (ruta_reservada(destino, base)) {
    case RutaReservada::Ninguna:
        return true;
    case RutaReservada::Actualizar:
        // A thread starts only when the update turn can be taken; otherwise the request is
        // dropped, though the navigation is still cancelled.
        if (auto* turno = app.state<TurnoActualizacion>(); turno && turno->tomar())
            lib::spawn_detached([app]() mutable { actualizar(app); });
        return false;
    case RutaReservada::ImpresionDirecta: {
        bool activar = activar_pedido(destino.query());
        lib::spawn_detached([app, activar]() mutable { cambiar_impresion_directa(app, activar); });
        return false;
    }
    case RutaReservada::Entrar:
        entregar_entrada(app, destino);
        return false;
    }
    return true;
}

} // namespace corvanil
