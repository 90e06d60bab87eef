#pragma once
// The uninstaller's steps, and running an earlier install's uninstaller.

#include <filesystem>
#include <optional>
#include <string_view>

#include "lib/result.hpp"
#include "packaging/instalacion.hpp"

namespace corvanil::paquete {

// Removes the install in `carpeta` (the uninstaller's own folder). With `actualizacion` the
// shortcuts, the icon, the autostart entry and the data stay; the product's record and the data
// go only with `borrar_datos`. A program or uninstaller that cannot be deleted stops it with
// everything else in place, as does an uninstall entry that cannot be deleted.
lib::Status desinstalar(const std::filesystem::path& carpeta, bool actualizacion, bool borrar_datos,
                        Avance& avance);

// The uninstaller of the earlier install, when the uninstall entry names this setup's own: the
// file "uninstall" of the install folder (a regular file, not a link, and not this very program).
// None for a record naming anything else: nothing else is ever run.
std::optional<std::filesystem::path> desinstalador_previo();

enum class Previa { desinstalada, cancelada, fallida };

// Runs the earlier install's uninstaller (desinstalador_previo; "/P" added for a passive run) and
// waits: done when it exits with 0 and leaves no program file, cancelled when it exits with 1;
// done at once when there is none.
Previa desinstalar_previa(bool pasivo);

inline constexpr std::string_view aviso_previa_fallida =
    "No se pudo desinstalar la versión anterior de Corvanil.";

} // namespace corvanil::paquete
