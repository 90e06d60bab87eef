#include "shell/config/icono_ventana.hpp"

#include <algorithm>

#include "lib/brotli.hpp"
#include "shell/config/iconos_incrustados.hpp"

namespace corvanil {

int metrica_icono_grande() {
    return 0;
}

std::uint32_t lado_icono_grande(int metrica) {
    return metrica < 1 ? 32u : static_cast<std::uint32_t>(metrica);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> dimensiones_png(std::string_view png) {
    constexpr std::string_view firma{"\x89PNG\r\n\x1a\n", 8};
    if (png.size() < 24 || !png.starts_with(firma) || png.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto grande = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = (v << 8) | static_cast<std::uint8_t>(png[i + k]);
        return v;
    };
    return std::pair{grande(16), grande(20)};
}

std::optional<tela::Image> icono_de_tamano(const tela::EmbeddedTable& iconos, std::uint32_t ancho,
                                           std::uint32_t alto) {
    for (const tela::EmbeddedFile& archivo : iconos.files) {
        auto png = lib::brotli_decompress(archivo.compressed);
        if (!png || dimensiones_png(*png) != std::pair{ancho, alto})
            continue;
        auto imagen = tela::decode_png(*png);
        if (!imagen || imagen->width != ancho || imagen->height != alto)
            return std::nullopt;
        return std::move(imagen).value();
    }
    return std::nullopt;
}

std::optional<tela::Image> imagen_de_icono(std::uint32_t ancho, std::uint32_t alto,
                                           const std::optional<BitmapLeido>& color,
                                           const std::optional<BitmapLeido>& mascara) {
    if (!color || color->filas_leidas != alto)
        return std::nullopt;
    tela::Image imagen{ancho, alto, std::vector<std::uint8_t>(std::size_t{ancho} * alto * 4)};
    std::copy_n(color->pixeles.begin(), std::min(color->pixeles.size(), imagen.rgba.size()),
                imagen.rgba.begin());
    const std::size_t pixeles = imagen.rgba.size() / 4;

    bool sin_alfa = true;
    for (std::size_t i = 0; i < pixeles && sin_alfa; ++i)
        sin_alfa = imagen.rgba[i * 4 + 3] == 0;
    if (sin_alfa) {
        if (!mascara || mascara->filas_leidas == 0)
            return std::nullopt;
        const std::size_t comunes = std::min(pixeles, mascara->pixeles.size() / 4);
        for (std::size_t i = 0; i < comunes; ++i)
            imagen.rgba[i * 4 + 3] = mascara->pixeles[i * 4] == 0 ? 255 : 0;
    }
    for (std::size_t i = 0; i < pixeles; ++i)
        std::swap(imagen.rgba[i * 4], imagen.rgba[i * 4 + 2]);
    return imagen;
}

std::optional<tela::Image> icono_ventana_predeterminado() {
    const int metrica = metrica_icono_grande();
    return icono_de_tamano(iconos_incrustados, lado_icono_grande(metrica),
                           lado_icono_grande(metrica));
}

} // namespace corvanil
