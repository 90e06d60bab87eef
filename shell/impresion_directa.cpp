/*
 * Keeps the direct-printing switch as a flag file in the shell data folder. Its presence is the
 * setting, and switching writes the new state before restarting the app.
 */
#include "shell/impresion_directa.hpp"

#include "framework/app.hpp"
#include "platform/files.hpp"
#include "shell/carpeta_datos.hpp"

namespace corvanil {

std::optional<std::filesystem::path> ruta_impresion_directa() {
    return ruta_en_carpeta_datos("impresion-directa");
}

bool impresion_directa_activa() {
    auto ruta = ruta_impresion_directa();
    return ruta && platform::path_exists(*ruta);
}

void guardar_impresion_directa(const std::optional<std::filesystem::path>& ruta, bool activar) {
    // With no data folder there is nothing to write, but cambiar_impresion_directa still restarts.
    if (!ruta)
        return;
    if (activar) {
        if (ruta->has_parent_path())
            (void)platform::create_folders(ruta->parent_path());
        (void)platform::write_empty(*ruta);
    } else {
        (void)platform::delete_file(*ruta);
    }
}

void cambiar_impresion_directa(tela::App app, bool activar) {
    guardar_impresion_directa(ruta_impresion_directa(), activar);
    app.restart();
}

} // namespace corvanil
