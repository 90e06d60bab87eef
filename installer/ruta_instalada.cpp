/*
 * Locates the installed shell program from the recorded or default install folder, and probes for
 * an entry there; programa_instalado combines the two. unir_ruta_windows appends a name to a
 * UTF-16 Windows path.
 */
#include "installer/ruta_instalada.hpp"

#include "corvanil/producto.hpp"
#include "platform/files.hpp"
#include "platform/install_record.hpp"

namespace instalador {

std::optional<std::filesystem::path> ruta_instalada() {
    auto carpeta = platform::install_folder(producto::nombre);
    if (!carpeta)
        return std::nullopt;
    return *carpeta / producto::archivo_programa;
}

bool hay_entrada(const std::filesystem::path& ruta) {
    return platform::path_exists(ruta);
}

std::optional<std::filesystem::path> programa_instalado() {
    auto ruta = ruta_instalada();
    if (!ruta || !hay_entrada(*ruta))
        return std::nullopt;
    return ruta;
}

std::u16string unir_ruta_windows(std::u16string ruta, std::u16string_view nombre) {
    auto letra = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    // "C:" and "x.exe" give "C:x.exe" with no separator, while "C:\d" and "x.exe" give
    // "C:\d\x.exe".
    const bool solo_unidad = ruta.size() == 2 && letra(ruta[0]) && ruta[1] == u':';
    if (!ruta.empty() && !ruta.ends_with(u'\\') && !ruta.ends_with(u'/') && !solo_unidad)
        ruta += u'\\';
    ruta += nombre;
    return ruta;
}

} // namespace instalador
