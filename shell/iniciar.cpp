/*
 * Wires the shell together, then runs it. It installs the error-log hook and starts a detached
 * thread that reads the MAC addresses and sends them over a channel. It registers the
 * single-instance, deep-link and opener plugins, and hands the channel's receiving end to the
 * setup step. The app is then built from a configuration created on its own thread. A failure to
 * build either the configuration or the app ends the process.
 */
#include "shell/iniciar.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "framework/app.hpp"
#include "framework/builder.hpp"
#include "framework/config_thread.hpp"
#include "framework/deep_link.hpp"
#include "framework/opener.hpp"
#include "framework/single_instance.hpp"
#include "lib/fatal.hpp"
#include "lib/thread.hpp"
#include "shell/ajustes.hpp"
#include "shell/config/contexto_escritorio.hpp"
#include "shell/configurar.hpp"
#include "shell/enlace_profundo.hpp"
#include "shell/macs.hpp"
#include "shell/registro_errores.hpp"

namespace corvanil {

namespace {

// Builds the generated configuration on its own thread with an 8 MiB stack.
tela::Context construir_contexto() {
    auto contexto = tela::make_on_config_thread(
        [] { return contexto_escritorio(ajustes::archivos_incrustados); });
    if (!contexto) {
        // The hook has already logged the thread's own error.
        std::fputs("error: la configuración generada de Corvanil falló al crearse\n", stderr);
        // _Exit does not flush stdio buffers, so the message is flushed here first or it could be
        // lost.
        std::fflush(stderr);
        std::_Exit(101);
    }
    return std::move(*contexto);
}

} // namespace

void iniciar(int argc, char** argv) {
    // Installed before anything else, so any fatal error raised later in start-up is appended to
    // the log.
    lib::set_fatal_hook(registrar_error);

    auto [emisor, receptor] = CanalMacs::make();
    auto emisor_compartido = std::make_shared<CanalMacs::Sender>(std::move(emisor));
    lib::spawn_detached([emisor_compartido] { leer_macs(std::move(*emisor_compartido)); });

    tela::Builder constructor;
    constructor.plugin(std::make_unique<tela::SingleInstancePlugin>(
        [](tela::App& app, std::vector<std::string> argumentos, std::string carpeta) {
            al_segunda_instancia(app, argumentos, carpeta);
        }));
    constructor.plugin(std::make_unique<tela::DeepLinkPlugin>());
    constructor.plugin(std::make_unique<tela::OpenerPlugin>());

    auto receptor_compartido = std::make_shared<CanalMacs::Receiver>(std::move(receptor));
    constructor.setup([receptor_compartido](tela::App& app) {
        return configurar(app, std::move(*receptor_compartido));
    });
    if (!ajustes::ca_pruebas.empty())
        constructor.trust_extra_ca(std::string(ajustes::ca_pruebas));

    auto app = constructor.build(construir_contexto(), argc, argv);
    if (!app)
        lib::fatal("no se pudo iniciar Corvanil: " + app.error().message);
    app->run();
}

} // namespace corvanil
