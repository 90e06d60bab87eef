/*
 * Builds and prints the Spanish no-display line, listing whichever of DISPLAY and WAYLAND_DISPLAY
 * hold a non-empty value.
 */
#include "framework/no_display.hpp"

#include <cstdio>

namespace tela {

std::string no_display_message(const std::optional<std::string>& display,
                               const std::optional<std::string>& wayland_display) {
    std::string given;
    // The pairs point at the optionals, so both names are walked in a fixed order: DISPLAY first,
    // then WAYLAND_DISPLAY, separated by a comma.
    for (const auto& [name, value] :
         {std::pair{"DISPLAY", &display}, std::pair{"WAYLAND_DISPLAY", &wayland_display}}) {
        if (!*value || (*value)->empty())
            continue;
        if (!given.empty())
            given += ", ";
        given += std::string(name) + "=" + **value;
    }
    // With neither variable usable, the line says that both are unset.
    if (given.empty())
        given = "DISPLAY y WAYLAND_DISPLAY sin definir";
    return "No se pudo abrir la pantalla (" + given +
           "): el programa necesita un escritorio gráfico.";
}

void tell_no_display(const std::optional<std::string>& display,
                     const std::optional<std::string>& wayland_display) {
    const std::string line = no_display_message(display, wayland_display) + "\n";
    // The flush puts the line out at once, even if the program stops soon after.
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace tela
