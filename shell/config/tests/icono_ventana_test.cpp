#include <gtest/gtest.h>

#include "shell/config/icono_ventana.hpp"
#include "shell/config/iconos_incrustados.hpp"

namespace {

using corvanil::BitmapLeido;
using corvanil::imagen_de_icono;

TEST(IconoVentana, LargeIconSideFromTheReportedMetric) {
    const std::pair<int, std::uint32_t> casos[] = {{0, 32},  {-1, 32}, {-500, 32}, {1, 1},
                                                   {32, 32}, {48, 48}, {256, 256}};
    for (auto [metrica, lado] : casos)
        EXPECT_EQ(corvanil::lado_icono_grande(metrica), lado) << metrica;
    EXPECT_EQ(corvanil::lado_icono_grande(corvanil::metrica_icono_grande()), 32u);
}

// The program's icon at the sizes it carries; a size it does not carry gives none.
TEST(IconoVentana, PicksTheEmbeddedPngOfExactlyThatSize) {
    for (std::uint32_t lado : {32u, 128u, 256u}) {
        auto icono = corvanil::icono_de_tamano(corvanil::iconos_incrustados, lado, lado);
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
        EXPECT_FALSE(corvanil::icono_de_tamano(corvanil::iconos_incrustados, ancho, alto))
            << ancho << "x" << alto;
}

TEST(IconoVentana, PngDimensionsFromTheHeader) {
    const std::string cabecera =
        std::string{"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16} + std::string{"\0\0\x01\0\0\0\0\x20", 8};
    EXPECT_EQ(corvanil::dimensiones_png(cabecera), (std::pair{256u, 32u}));
    EXPECT_FALSE(corvanil::dimensiones_png(cabecera.substr(0, 23)));
    EXPECT_FALSE(corvanil::dimensiones_png("GIF89a" + cabecera.substr(6)));
    std::string sin_ihdr = cabecera;
    sin_ihdr[12] = 'X';
    EXPECT_FALSE(corvanil::dimensiones_png(sin_ihdr));
}

// 2 x 2 pixels as a Windows icon hands them over: blue, green, red, alpha; top row first.
BitmapLeido bgra(std::vector<std::uint8_t> pixeles, std::uint32_t filas = 2) {
    return BitmapLeido{std::move(pixeles), filas};
}

TEST(IconoVentana, WindowsPixelRules) {
    using Bytes = std::vector<std::uint8_t>;
    const Bytes con_alfa{1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 10, 11, 12, 1};
    const Bytes sin_alfa{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    // First byte of each mask pixel: 0 = opaque, anything else = transparent.
    const Bytes mascara{0, 9, 9, 9, 255, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    struct Caso {
        const char* nombre;
        std::optional<BitmapLeido> color, mascara;
        std::optional<Bytes> rgba; // none: no icon
    };
    const Caso casos[] = {
        {"own alpha is kept, mask unused", bgra(con_alfa), std::nullopt,
         Bytes{3, 2, 1, 255, 6, 5, 4, 0, 9, 8, 7, 128, 12, 11, 10, 1}},
        {"no alpha anywhere: alpha from the mask", bgra(sin_alfa), bgra(mascara),
         Bytes{3, 2, 1, 255, 6, 5, 4, 0, 9, 8, 7, 255, 12, 11, 10, 0}},
        {"mask shorter than the image: the rest stays transparent", bgra(sin_alfa),
         bgra(Bytes{0, 0, 0, 0, 0, 0, 0, 0}, 1),
         Bytes{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 0, 12, 11, 10, 0}},
        {"colour buffer shorter than the image is zero-filled", bgra(Bytes{1, 2, 3, 4}),
         std::nullopt, Bytes{3, 2, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"monochrome icon", std::nullopt, bgra(mascara), std::nullopt},
        {"fewer rows read than the height", bgra(con_alfa, 1), std::nullopt, std::nullopt},
        {"more rows read than the height", bgra(con_alfa, 3), std::nullopt, std::nullopt},
        {"mask needed but absent", bgra(sin_alfa), std::nullopt, std::nullopt},
        {"mask needed but unreadable", bgra(sin_alfa), bgra(mascara, 0), std::nullopt},
    };
    for (const Caso& c : casos) {
        auto imagen = imagen_de_icono(2, 2, c.color, c.mascara);
        ASSERT_EQ(imagen.has_value(), c.rgba.has_value()) << c.nombre;
        if (imagen) {
            EXPECT_EQ(imagen->width, 2u);
            EXPECT_EQ(imagen->height, 2u);
            EXPECT_EQ(imagen->rgba, *c.rgba) << c.nombre;
        }
    }
}

} // namespace
