/*
 * Assembles the installer's tela::Context from its configuration record, the embedded page table,
 * a default window icon taken from the embedded icon PNGs, the package description, and the
 * permission catalogue with the main window's grant; no app icon or plugin scripts are set.
 */
#include "installer/config/contexto_instalador.hpp"

#include <memory>

#include "framework/page_scripts.hpp"
#include "framework/window_icon.hpp"
#include "installer/config/configuracion.hpp"
#include "installer/config/iconos_incrustados.hpp"
#include "installer/config/permisos.hpp"

namespace instalador {

tela::Context contexto_instalador(tela::EmbeddedTable tabla) {
    // Built in this order; an error part-way unwinds what exists in reverse.
    tela::Config config = configuracion_instalador();
    std::unique_ptr<tela::Assets> archivos = std::make_unique<tela::EmbeddedAssets>(tabla);
    std::optional<tela::Image> icono = tela::default_window_icon(iconos_incrustados);
    tela::PackageInfo paquete = descripcion_paquete();
    tela::Catalogue catalogo = catalogo_permisos();
    // The grant is resolved against the catalogue built just above, so it must come after
    // catalogo_permisos().
    tela::Authority autoridad = concesion_ventana_principal(catalogo);

    return tela::Context{
        .config = std::move(config),
        .assets = std::move(archivos),
        .default_window_icon = std::move(icono),
        .app_icon = std::nullopt,
        .package_info = std::move(paquete),
        .catalogue = std::move(catalogo),
        .authority = std::move(autoridad),
        .plugin_scripts = {},
        .page_api_script = tela::page_api_script(),
    };
}

} // namespace instalador
