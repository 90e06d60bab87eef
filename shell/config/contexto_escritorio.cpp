/*
 * Puts together the shell's application context from its configuration, embedded files, window
 * icon, package description, permission catalogue and grant.
 */
#include "shell/config/contexto_escritorio.hpp"

#include <memory>

#include "framework/window_icon.hpp"
#include "shell/config/configuracion.hpp"
#include "shell/config/descripcion_paquete.hpp"
#include "shell/config/iconos_incrustados.hpp"
#include "shell/config/permisos.hpp"

namespace corvanil {

tela::Context contexto_escritorio(tela::EmbeddedTable tabla) {
    // Built in this order; an error part-way unwinds what exists in reverse.
    tela::Config config = configuracion_escritorio();
    std::unique_ptr<tela::Assets> archivos = std::make_unique<tela::EmbeddedAssets>(tabla);
    // An icon that cannot be had leaves this empty; building does not stop.
    std::optional<tela::Image> icono = tela::default_window_icon(iconos_incrustados);
    tela::PackageInfo paquete = descripcion_paquete();
    tela::Catalogue catalogo = catalogo_permisos();
    // The grant is resolved against the catalogue built on the line above, so the catalogue has to
    // exist first.
    tela::Authority autoridad = concesion_ventana_principal(catalogo);

    // No application icon, no plug-in scripts and no page API script are given.
    return tela::Context{
        .config = std::move(config),
        .assets = std::move(archivos),
        .default_window_icon = std::move(icono),
        .app_icon = std::nullopt,
        .package_info = std::move(paquete),
        .catalogue = std::move(catalogo),
        .authority = std::move(autoridad),
        .plugin_scripts = {},
        .page_api_script = std::nullopt,
    };
}

} // namespace corvanil
