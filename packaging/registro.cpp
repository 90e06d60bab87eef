/*
 * Builds the uninstall entry from this install's fixed values and reads back what an earlier entry
 * recorded. entrada_desinstalacion lists its own values first, then carries over every other value
 * of the entry it replaces. programa_previo and version_previa read the same kind of list, and
 * programa_previo refuses any name that is not a bare file name.
 */
#include "packaging/registro.hpp"

#include "corvanil/producto.hpp"
#include "packaging/contenido.hpp"
#include "packaging/linea_ordenes.hpp"

namespace corvanil::paquete {

namespace fs = std::filesystem;

platform::SettingValues entrada_desinstalacion(platform::SettingValues previa,
                                               const fs::path& carpeta,
                                               std::uint64_t bytes_programa,
                                               std::uint64_t bytes_desinstalador) {
    const fs::path programa = carpeta / std::string(producto::archivo_programa);
    platform::SettingValues entrada;
    auto poner = [&](std::string_view nombre, std::string valor) {
        entrada.emplace_back(std::string(nombre), std::move(valor));
    };
    poner("MainBinaryName", std::string(producto::archivo_programa));
    poner("DisplayName", std::string(producto::nombre));
    // Paths are quoted with citar, so a folder with blanks or quotes reads back as one word
    // through partir_orden.
    poner("DisplayIcon", citar(programa.string()));
    poner("DisplayVersion", std::string(producto::version));
    poner("Publisher", std::string(producto::nombre));
    poner("InstallLocation", citar(carpeta.string()));
    poner("UninstallString", citar((carpeta / std::string(archivo_desinstalador)).string()));
    poner("NoModify", "1");
    poner("NoRepair", "1");
    // Each size in whole KiB, the fractions dropped one by one.
    poner("EstimatedSize", std::to_string(bytes_programa / 1024 + bytes_desinstalador / 1024));
    // An earlier value keeps a place only when this install does not set the same name: an old
    // MainBinaryName is replaced, while an unknown name is appended after EstimatedSize.
    for (auto& [nombre, valor] : previa)
        if (!platform::setting_value(entrada, nombre))
            entrada.emplace_back(std::move(nombre), std::move(valor));
    return entrada;
}

std::optional<std::string> programa_previo(const platform::SettingValues& entrada) {
    auto nombre = platform::setting_value(entrada, "MainBinaryName");
    // A name that holds a zero byte, or that equals the uninstaller's own name, is refused as
    // well, so the entry cannot pass the uninstaller off as the old program.
    if (!nombre || !nombre_simple(*nombre) || nombre->find('\0') != std::string::npos ||
        *nombre == archivo_desinstalador)
        return std::nullopt;
    return nombre;
}

std::optional<std::string> version_previa(const platform::SettingValues& entrada) {
    return platform::setting_value(entrada, "DisplayVersion");
}

} // namespace corvanil::paquete
