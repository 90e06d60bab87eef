/*
 * Builds the state that the page's estado command reports, and reads an installed program's
 * version. estado_actual starts from the carried version and marks the shell installed only when
 * programa_instalado finds an entry; only then does it read the version through
 * platform::program_version and version_de_salida. estado_json serialises that state.
 * argumentos_powershell builds a PowerShell command line that reads a product version.
 */
#include "installer/estado.hpp"

#include "corvanil/producto.hpp"
#include "installer/ruta_instalada.hpp"
#include "lib/json.hpp"
#include "lib/text.hpp"
#include "platform/program_version.hpp"

namespace instalador {

Estado estado_actual() {
    // Not installed and with no installed version unless the probe finds an entry.
    Estado estado{std::string(producto::version), false, std::nullopt};
    auto ruta = programa_instalado();
    if (!ruta)
        return estado;
    estado.instalada = true;
    estado.version_instalada = leer_version_instalada(*ruta);
    return estado;
}

std::string estado_json(const Estado& estado) {
    lib::OrderedJson registro = lib::OrderedJson::object();
    registro["version"] = estado.version;
    registro["instalada"] = estado.instalada;
    registro["version_instalada"] =
        estado.version_instalada ? lib::OrderedJson(*estado.version_instalada) : nullptr;
    return lib::json_compact(registro);
}

std::optional<std::string> version_de_salida(std::string_view bytes) {
    const std::string texto = lib::utf8_lossy(bytes);
    const std::string_view recortado = lib::trim_white_space(texto);
    if (recortado.empty())
        return std::nullopt;
    return std::string(recortado);
}

std::optional<std::string> leer_version_instalada(const std::filesystem::path& ruta) {
    auto nota = platform::program_version(ruta);
    if (!nota)
        return std::nullopt;
    return version_de_salida(*nota);
}

std::vector<std::string> argumentos_powershell(std::u16string_view ruta) {
    std::string bytes; // little-endian, as the text layer reads UTF-16
    // Each UTF-16 unit is split low byte first, so u'A' (0x0041) becomes the bytes 0x41, 0x00.
    for (char16_t c : ruta) {
        bytes += static_cast<char>(c & 0xff);
        bytes += static_cast<char>(c >> 8);
    }
    const std::string texto = lib::utf16le_to_utf8(bytes);
    std::string citado;
    for (std::size_t i = 0; i < texto.size();) {
        // Stepping by code point keeps a multi-byte character whole, so U+2019 (three bytes) is
        // compared and doubled as one unit.
        const lib::Utf8Char c = lib::utf8_next(std::string_view(texto).substr(i));
        const std::string_view unidad = std::string_view(texto).substr(i, c.length);
        // Every character is copied once and any quotation mark a second time, so a'b becomes a''b
        // inside the single-quoted path.
        citado += unidad;
        // PowerShell reads all of these as a single quotation mark.
        if (c.code_point == U'\'' || (c.code_point >= U'\u2018' && c.code_point <= U'\u201B'))
            citado += unidad;
        i += c.length;
    }
    return {"-NoProfile", "-Command", "(Get-Item '" + citado + "').VersionInfo.ProductVersion"};
}

} // namespace instalador
