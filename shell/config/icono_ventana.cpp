/*
 * Gives the default window icon chosen from the embedded icon set.
 */
#include "shell/config/icono_ventana.hpp"

#include "framework/window_icon.hpp"
#include "shell/config/iconos_incrustados.hpp"

namespace corvanil {

std::optional<tela::Image> icono_ventana_predeterminado() {
    return tela::default_window_icon(iconos_incrustados);
}

} // namespace corvanil
