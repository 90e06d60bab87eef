#pragma once
// Direct printing: on while the flag file "impresion-directa" is in the shell data folder. The
// web view takes its browser arguments only when it is created, so every switch restarts.

#include <filesystem>
#include <optional>
#include <string_view>

namespace tela {
class App;
}

namespace corvanil {

inline constexpr std::string_view argumentos_impresion_directa =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --kiosk-printing";

std::optional<std::filesystem::path> ruta_impresion_directa();

// True when the flag's path exists (any entry, a folder too). Looks anew every call.
bool impresion_directa_activa();

// Creates (on) or deletes (off) the flag file; every failure is ignored. Only a file is deleted.
void guardar_impresion_directa(const std::optional<std::filesystem::path>& ruta, bool activar);

// The body of the direct-printing thread: switches, then restarts the shell whatever happened.
[[noreturn]] void cambiar_impresion_directa(tela::App app, bool activar);

} // namespace corvanil
