#pragma once
// The uninstaller's steps, and running an earlier install's uninstaller.

#include <filesystem>
#include <string_view>

#include "lib/result.hpp"
#include "packaging/instalacion.hpp"

namespace corvanil::paquete {

// Removes the install in `carpeta` (the uninstaller's own folder). With `actualizacion` the
// shortcuts, the icon, the autostart entry and the data stay; the product's record and the data
// go only with `borrar_datos`.
lib::Status desinstalar(const std::filesystem::path& carpeta, bool actualizacion, bool borrar_datos,
                        Avance& avance);

enum class Previa { desinstalada, cancelada, fallida };

// Runs the uninstaller of the recorded earlier install ("/P" added for a passive run) and waits:
// done when it exits with 0 and leaves no program file, cancelled when it exits with 1.
Previa desinstalar_previa(bool pasivo);

inline constexpr std::string_view aviso_previa_fallida =
    "No se pudo desinstalar la versión anterior de Corvanil.";

} // namespace corvanil::paquete
