#pragma once
// Self-update: download the new setup package, check it, run it silently and start again.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "corvanil/palabras.hpp"
#include "lib/result.hpp"

namespace tela {
class App;
}

namespace corvanil {

// For an update without a temporary folder. Linux always has one (/tmp at the least), so this
// one is never shown here.
inline constexpr std::string_view aviso_sin_temporal =
    "No se pudo actualizar: falta " CORVANIL_CARPETA_TEMPORAL ".";
// When no private temporary folder can be had for the download: the internet is not to blame.
inline constexpr std::string_view aviso_carpeta_temporal =
    "No se pudo actualizar: no se pudo preparar la carpeta temporal.";
inline constexpr std::string_view aviso_descarga =
    "No se pudo descargar la actualización. Revisa el internet e inténtalo de nuevo más tarde.";
inline constexpr std::string_view aviso_sin_app = "No se pudo actualizar: no se encontró la app.";
inline constexpr std::string_view aviso_inicio =
    "No se pudo iniciar la actualización. Inténtalo de nuevo.";

inline constexpr std::string_view archivo_descarga = "corvanil-actualizacion.exe";

// No real setup package comes near this; a larger download is refused and deleted.
inline constexpr std::uint64_t tamano_maximo_descarga = 512ull * 1024 * 1024;

// One update at a time: a request made while one is under way is ignored. Held from the request
// until the update fails, or for good once the setup is on its way.
class TurnoActualizacion {
public:
    bool tomar() { return !ocupado_.exchange(true); } // false when one is under way
    void soltar() { ocupado_ = false; }

private:
    std::atomic<bool> ocupado_{false};
};

// The arguments of curl for the download (HTTPS only, 900 s at most, bounded in size), written
// to its standard output.
std::vector<std::string> argumentos_curl(std::string_view url);

// A download is taken only when it is larger than 1,000,000 bytes, is a program file and is
// signed by the expected publisher.
lib::Status aceptar_descarga(std::string_view bytes, std::string_view editor,
                             std::string_view ca_extra);

// What cmd runs on Windows: wait, run the setup silently, start the shell again.
std::string orden_cmd(std::string_view descarga, std::string_view programa);

// The same steps here, for /bin/sh: the paths travel as arguments, never inside the script. The
// setup is the sealed copy the command gets on its standard input, which the shell started again
// does not keep.
std::vector<std::string> argumentos_sh(std::string_view setup,
                                       const std::filesystem::path& programa);

// Shows the message as the window's own alert in the window "main" (dropped without it): the
// page can neither catch nor stop it. Any thread.
void avisar(tela::App& app, std::string_view mensaje);

// The body of the update thread, started by the one request that took the TurnoActualizacion.
void actualizar(tela::App app);

} // namespace corvanil
