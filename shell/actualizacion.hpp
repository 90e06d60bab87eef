#pragma once
// Self-update: download the new setup package, check it, run it silently and start again.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace tela {
class App;
}

namespace corvanil {

inline constexpr std::string_view aviso_descarga =
    "No se pudo descargar la actualización. Revisa el internet e inténtalo de nuevo más tarde.";
inline constexpr std::string_view aviso_sin_app = "No se pudo actualizar: no se encontró la app.";
inline constexpr std::string_view aviso_inicio =
    "No se pudo iniciar la actualización. Inténtalo de nuevo.";

inline constexpr std::string_view archivo_descarga = "corvanil-actualizacion.exe";

// The arguments of curl for the download (HTTPS only, 900 s at most).
std::vector<std::string> argumentos_curl(const std::filesystem::path& destino,
                                         std::string_view url);

// A download is taken only when it is larger than 1,000,000 bytes, is a program file and is
// signed by the expected publisher.
lib::Status aceptar_descarga(std::string_view bytes, std::string_view editor,
                             std::string_view ca_extra);

// What cmd runs on Windows: wait, run the setup silently, start the shell again.
std::string orden_cmd(std::string_view descarga, std::string_view programa);

// The same steps here, for /bin/sh: the paths travel as arguments, never inside the script.
std::vector<std::string> argumentos_sh(const std::filesystem::path& descarga,
                                       const std::filesystem::path& programa);

// `alert(<message as a JSON string>)`.
std::string guion_aviso(std::string_view mensaje);

// Shows the message as an alert in the window "main" (dropped without it). Any thread.
void avisar(tela::App& app, std::string_view mensaje);

// The body of the update thread.
void actualizar(tela::App app);

} // namespace corvanil
