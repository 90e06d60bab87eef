/*
 * Maps a command name from the page to one of five commands and carries it out. comando_de does
 * the lookup, and despachar_comando answers through the call's responder, at once for every
 * command except instalar, whose responder moves into comando_instalar and is answered when the
 * install ends.
 */
#include "installer/despachar_comando.hpp"

#include "installer/comando_instalar.hpp"
#include "installer/estado.hpp"
#include "installer/instalar_programa.hpp"
#include "installer/ruta_instalada.hpp"
#include "platform/process.hpp"

namespace instalador {

std::optional<Comando> comando_de(std::string_view nombre) {
    if (nombre == "abrir")
        return Comando::Abrir;
    if (nombre == "estado")
        return Comando::Estado;
    if (nombre == "cerrar")
        return Comando::Cerrar;
    if (nombre == "instalar")
        return Comando::Instalar;
    if (nombre == "minimizar")
        return Comando::Minimizar;
    return std::nullopt;
}

bool despachar_comando(tela::Invoke& llamada) {
    auto comando = comando_de(llamada.name);
    if (!comando)
        return false;
    switch (*comando) {
    case Comando::Abrir:
        // Started without arguments and left running; a failure changes nothing.
        if (auto ruta = ruta_instalada())
            (void)platform::start_detached(ruta->string(), {});
        // The exit is requested before the reply, and the page is still answered with null.
        llamada.app.exit(0);
        llamada.responder.resolve(nullptr);
        break;
    case Comando::Estado:
        llamada.responder.resolve_json(estado_json(estado_actual()));
        break;
    case Comando::Cerrar:
        llamada.app.exit(0);
        llamada.responder.resolve(nullptr);
        break;
    case Comando::Instalar:
        // The responder is moved out here, so llamada.responder must not be used after this line.
        comando_instalar(llamada.app, std::move(llamada.responder), instalar_programa);
        break;
    case Comando::Minimizar:
        // With no window named main the minimize is skipped, but the call is still answered with
        // null.
        if (auto ventana = llamada.app.window("main"))
            (void)ventana->minimize();
        llamada.responder.resolve(nullptr);
        break;
    }
    return true;
}

} // namespace instalador
