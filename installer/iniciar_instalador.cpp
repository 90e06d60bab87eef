#include "installer/iniciar_instalador.hpp"

#include <cstdio>
#include <cstdlib>

#include "framework/builder.hpp"
#include "framework/config_thread.hpp"
#include "installer/archivos_incrustados.hpp"
#include "installer/config/contexto_instalador.hpp"
#include "installer/despachar_comando.hpp"
#include "lib/fatal.hpp"

namespace instalador {

namespace {

// Builds the generated configuration on its own thread with an 8 MiB stack.
tela::Context construir_contexto() {
    auto contexto =
        tela::make_on_config_thread([] { return contexto_instalador(archivos_incrustados); });
    if (!contexto) {
        // The thread's own report is already on standard error.
        std::fputs("error: la configuración generada del instalador falló al crearse\n", stderr);
        std::fflush(stderr);
        std::_Exit(101);
    }
    return std::move(*contexto);
}

} // namespace

void iniciar_instalador(int argc, char** argv) {
    tela::Builder constructor;
    constructor.invoke_handler(despachar_comando);
    auto app = constructor.build(construir_contexto(), argc, argv);
    if (!app)
        lib::fatal("no se pudo iniciar el instalador de Corvanil: " + app.error().message);
    app->run();
}

} // namespace instalador
