#include <gtest/gtest.h>

#include "framework/window_icon.hpp"
#include "shell/config/iconos_incrustados.hpp"

namespace {

// The program's icon at the sizes it carries; a size it does not carry gives none.
TEST(IconoVentana, PicksTheEmbeddedPngOfExactlyThatSize) {
    for (std::uint32_t lado : {32u, 128u, 256u}) {
        auto icono = tela::icon_of_size(corvanil::iconos_incrustados, lado, lado);
        ASSERT_TRUE(icono.has_value()) << lado;
        EXPECT_EQ(icono->width, lado);
        EXPECT_EQ(icono->height, lado);
        ASSERT_EQ(icono->rgba.size(), std::size_t{lado} * lado * 4);
        // Rounded corners are transparent; the square's edge is opaque teal; the "C" opens to
        // the right, so its left stroke is white and the middle of its right side is not.
        auto pixel = [&](std::uint32_t x, std::uint32_t y) {
            const std::uint8_t* p = &icono->rgba[(std::size_t{y} * lado + x) * 4];
            return std::vector<int>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(pixel(0, 0)[3], 0) << lado;
        EXPECT_EQ(pixel(lado / 2, lado / 32 + 1), (std::vector<int>{15, 118, 110, 255})) << lado;
        EXPECT_EQ(pixel(lado * 8 / 32, lado / 2), (std::vector<int>{255, 255, 255, 255})) << lado;
        EXPECT_EQ(pixel(lado * 24 / 32, lado / 2), (std::vector<int>{15, 118, 110, 255})) << lado;
    }
    for (auto [ancho, alto] : {std::pair{48u, 48u}, {32u, 128u}, {16u, 16u}, {0u, 0u}})
        EXPECT_FALSE(tela::icon_of_size(corvanil::iconos_incrustados, ancho, alto))
            << ancho << "x" << alto;
}

} // namespace
