#include "shell/config/configuracion.hpp"

#include <string>

#include "shell/config/identidad.hpp"

namespace corvanil {

// Every value not set here is the framework's default: absent, empty or off.
tela::Config configuracion_escritorio() {
    tela::Config config;
    config.product_name = std::string{nombre_producto};
    config.version = std::string{version};
    config.identifier = std::string{identificador};

    // No window here: the start-up builds "main" in code. No content security policy, no
    // capabilities (the window's commands come from the context's authority) and no page API
    // object in the pages.
    config.app.security.pattern = "brownfield";
    config.app.with_global_page_api = false;

    config.build.frontend_dist = "../web";
    config.bundle = seccion_empaquetado();

    lib::Json esquemas = lib::Json::array({std::string{esquema_url}});
    lib::Json escritorio = lib::Json::object({{"schemes", std::move(esquemas)}});
    config.plugins.emplace("deep-link", lib::Json::object({{"desktop", std::move(escritorio)}}));
    return config;
}

} // namespace corvanil
