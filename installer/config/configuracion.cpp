#include "installer/config/configuracion.hpp"

#include <string>

#include "corvanil/palabras.hpp"
#include "installer/config/identidad.hpp"
#include "lib/fatal.hpp"

namespace instalador {

tela::WindowConfig ventana_principal() {
    tela::WindowConfig ventana;
    ventana.label = "main";
    ventana.url = {tela::WindowContent::Kind::App, "index.html"};
    ventana.title = std::string{nombre_producto};
    ventana.width = 820.0;
    ventana.height = 520.0;
    ventana.center = true;
    ventana.resizable = false;
    ventana.maximizable = false;
    // The page draws its own title bar, with its drag regions and buttons.
    ventana.decorations = false;
    // Any other page would leave the frameless window without a way back or a close button.
    ventana.stays_on_start_page = true;
    return ventana;
}

tela::Config configuracion_instalador() {
    tela::Config config;
    config.product_name = std::string{nombre_producto};
    config.version = std::string{version};
    config.identifier = std::string{identificador};
    config.app.windows = {ventana_principal()};
    config.app.with_global_page_api = true;
    config.build.frontend_dist = "../web";
    config.bundle =
        lib::OrderedJson{{"icon", {"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"}}};
    return config;
}

tela::PackageInfo descripcion_paquete() {
    tela::PackageInfo info;
    info.name = std::string{nombre_producto};
    info.version = lib::expect_ok(lib::Version::parse(version));
    info.authors = "";
    info.description = "Instalador de Corvanil para " CORVANIL_SISTEMA;
    info.package_name = "instalar-corvanil";
    return info;
}

} // namespace instalador
