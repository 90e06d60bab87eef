#pragma once
// The default window icon: the program's own icon, at the system's large-icon size.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/assets.hpp"
#include "framework/image.hpp"

namespace tela {

// The large-icon size the system reports; this system has no such metric and reports 0.
int large_icon_metric();

// The side of the icon to load for a reported metric: a value below 1 means 32.
std::uint32_t large_icon_side(int metric);

// Width and height from a PNG's header; none when the bytes do not begin like a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_dimensions(std::string_view png);

// The icon of exactly `width` x `height` among the PNGs of `icons`, decoded; none when there is
// no such PNG or it cannot be decoded.
std::optional<Image> icon_of_size(const EmbeddedTable& icons, std::uint32_t width,
                                  std::uint32_t height);

// A bitmap as read from a Windows icon: 32-bit pixels (blue, green, red, alpha), top row first.
struct IconBitmap {
    std::vector<std::uint8_t> pixels;
    std::uint32_t rows_read = 0; // 0 when the read failed
};

// The pixel rules for a Windows icon's colour and mask bitmaps. `color` is none for a
// monochrome icon, `mask` none when the icon has no mask. Colour pixels past the buffer are
// zero; an icon without any alpha takes it from the mask (opaque where the mask's first byte is
// 0, transparent elsewhere, over the pixels both buffers hold). None when the icon is
// monochrome, fewer or more rows than the height were read, or the mask was needed and could not
// be read.
std::optional<Image> icon_from_bitmaps(std::uint32_t width, std::uint32_t height,
                                       const std::optional<IconBitmap>& color,
                                       const std::optional<IconBitmap>& mask);

// The program's icon among its embedded icon PNGs at the large-icon size; none when it cannot be
// had (a context is complete without).
std::optional<Image> default_window_icon(const EmbeddedTable& icons);

} // namespace tela
