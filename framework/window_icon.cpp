/*
 * Finds the default window icon among embedded Brotli-compressed PNGs and turns Windows icon
 * bitmaps into RGBA images. default_window_icon takes the large-icon side (32 here, since the
 * metric is 0), and icon_of_size picks the first PNG whose header gives that size.
 */
#include "framework/window_icon.hpp"

#include <algorithm>

#include "lib/brotli.hpp"

namespace tela {

int large_icon_metric() {
    return 0;
}

std::uint32_t large_icon_side(int metric) {
    return metric < 1 ? 32u : static_cast<std::uint32_t>(metric);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> png_dimensions(std::string_view png) {
    // The 8-byte PNG signature; the first chunk's type sits at bytes 12 to 15, and its width and
    // height, big-endian, at 16 and 20.
    constexpr std::string_view signature{"\x89PNG\r\n\x1a\n", 8};
    if (png.size() < 24 || !png.starts_with(signature) || png.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto big_endian = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = (v << 8) | static_cast<std::uint8_t>(png[i + k]);
        return v;
    };
    return std::pair{big_endian(16), big_endian(20)};
}

std::optional<Image> icon_of_size(const EmbeddedTable& icons, std::uint32_t width,
                                  std::uint32_t height) {
    for (const EmbeddedFile& file : icons.files) {
        auto png = lib::brotli_decompress(file.compressed);
        // Only the header is read to choose; a file that fails to decompress is skipped.
        if (!png || png_dimensions(*png) != std::pair{width, height})
            continue;
        auto image = decode_png(*png);
        // The first PNG whose header matches decides: if it does not decode to that size, no later
        // file is tried.
        if (!image || image->width != width || image->height != height)
            return std::nullopt;
        return std::move(image).value();
    }
    return std::nullopt;
}

std::optional<Image> icon_from_bitmaps(std::uint32_t width, std::uint32_t height,
                                       const std::optional<IconBitmap>& color,
                                       const std::optional<IconBitmap>& mask) {
    if (!color || color->rows_read != height)
        return std::nullopt;
    Image image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    std::copy_n(color->pixels.begin(), std::min(color->pixels.size(), image.rgba.size()),
                image.rgba.begin());
    const std::size_t pixels = image.rgba.size() / 4;

    // The alpha byte of every pixel is checked; the mask is used only when all of them are 0.
    bool no_alpha = true;
    for (std::size_t i = 0; i < pixels && no_alpha; ++i)
        no_alpha = image.rgba[i * 4 + 3] == 0;
    if (no_alpha) {
        if (!mask || mask->rows_read == 0)
            return std::nullopt;
        const std::size_t both = std::min(pixels, mask->pixels.size() / 4);
        for (std::size_t i = 0; i < both; ++i)
            image.rgba[i * 4 + 3] = mask->pixels[i * 4] == 0 ? 255 : 0;
    }
    // Swaps the first and third bytes of each pixel, turning blue-green-red-alpha into
    // red-green-blue-alpha.
    for (std::size_t i = 0; i < pixels; ++i)
        std::swap(image.rgba[i * 4], image.rgba[i * 4 + 2]);
    return image;
}

std::optional<Image> default_window_icon(const EmbeddedTable& icons) {
    const std::uint32_t side = large_icon_side(large_icon_metric());
    return icon_of_size(icons, side, side);
}

} // namespace tela
