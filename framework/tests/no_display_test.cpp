/*
 * Tests the message shown when no graphical display can be opened, which names whichever display
 * variables were given.
 */
#include "framework/no_display.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(NoDisplay, TheLineNamesTheDisplaysGiven) {
    using V = std::optional<std::string>;
    const struct {
        V display, wayland;
        const char* detail;
    } cases[] = {
        {std::nullopt, std::nullopt, "DISPLAY y WAYLAND_DISPLAY sin definir"},
        {"", "", "DISPLAY y WAYLAND_DISPLAY sin definir"},
        {":99", std::nullopt, "DISPLAY=:99"},
        {"", "wayland-1", "WAYLAND_DISPLAY=wayland-1"},
        {":0", "wayland-0", "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0"},
    };
    // An empty variable counts as unset, and when both are set they are listed together, DISPLAY
    // first.
    for (const auto& c : cases)
        EXPECT_EQ(no_display_message(c.display, c.wayland),
                  std::string("No se pudo abrir la pantalla (") + c.detail +
                      "): el programa necesita un escritorio gráfico.");
}

} // namespace
} // namespace tela
