#pragma once
// The default window icon: the program's own icon, at the system's large-icon size.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/assets.hpp"
#include "framework/image.hpp"

namespace corvanil {

// The large-icon size the system reports; this system has no such metric and reports 0.
int metrica_icono_grande();

// The side of the icon to load for a reported metric: a value below 1 means 32.
std::uint32_t lado_icono_grande(int metrica);

// Width and height from a PNG's header; none when the bytes do not begin like a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> dimensiones_png(std::string_view png);

// The icon of exactly `ancho` x `alto` among the PNGs of `iconos`, decoded; none when there is
// no such PNG or it cannot be decoded.
std::optional<tela::Image> icono_de_tamano(const tela::EmbeddedTable& iconos, std::uint32_t ancho,
                                           std::uint32_t alto);

// A bitmap as read from a Windows icon: 32-bit pixels (blue, green, red, alpha), top row first.
struct BitmapLeido {
    std::vector<std::uint8_t> pixeles;
    std::uint32_t filas_leidas = 0; // 0 when the read failed
};

// The pixel rules for a Windows icon's colour and mask bitmaps. `color` is none for a
// monochrome icon, `mascara` none when the icon has no mask. Colour pixels past the buffer are
// zero; an icon without any alpha takes it from the mask (opaque where the mask's first byte is
// 0, transparent elsewhere, over the pixels both buffers hold). None when the icon is
// monochrome, fewer or more rows than the height were read, or the mask was needed and could not
// be read.
std::optional<tela::Image> imagen_de_icono(std::uint32_t ancho, std::uint32_t alto,
                                           const std::optional<BitmapLeido>& color,
                                           const std::optional<BitmapLeido>& mascara);

// The icon the context carries; none when it cannot be had (the context is complete without).
std::optional<tela::Image> icono_ventana_predeterminado();

} // namespace corvanil
