#pragma once
// The steps of an install, the same for every kind of run: a silent run takes them all at once,
// the wizard takes them on its progress page.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.hpp"
#include "packaging/linea_ordenes.hpp"

namespace corvanil::paquete {

// What a run does when a file cannot be written.
enum class Decision { abortar, reintentar, omitir };

// Whoever shows the run: the wizard asks the user; a run that nobody answers (silent or passive)
// takes the answers given here. Called on the thread that runs the steps.
class Avance {
public:
    virtual ~Avance() = default;
    // The step under way, a short Spanish text.
    virtual void paso(std::string_view texto) = 0;
    // The program is running: may it be closed? False cancels the run. Unanswered, it is closed.
    virtual bool cerrar_programa() { return true; }
    // A file could not be written (the system's text). Unanswered, the run stops: skipping would
    // report success over the old program, and nobody is there to retry.
    virtual Decision archivo_fallido(const std::filesystem::path&, std::string_view) {
        return Decision::abortar;
    }
};

// The bytes a setup carries.
struct Contenido {
    std::string_view programa;
    std::string_view desinstalador;
    std::vector<std::pair<unsigned, std::string_view>> iconos; // size, PNG
};

struct Eleccion {
    std::filesystem::path carpeta;
    // The application menu's folder; none: no shortcuts at all (a choice of the wizard).
    std::optional<std::string> carpeta_menu;
    // The desktop shortcut is made with the others (else the wizard's finish page makes it).
    bool escritorio = true;
};

// The messages of a stopped run.
inline constexpr std::string_view aviso_sin_webview =
    "Falta WebKitGTK 4.1 (libwebkit2gtk-4.1), que Corvanil necesita para mostrar la aplicación. "
    "Instálalo y vuelve a iniciar la instalación.";
inline constexpr std::string_view aviso_sin_permiso =
    "No tienes permiso para cerrar Corvanil, que está abierto. Pide que lo cierren y vuelve a "
    "intentarlo.";
inline constexpr std::string_view aviso_cerrar = "Cierra Corvanil y vuelve a intentarlo.";
inline constexpr std::string_view aviso_sin_carpeta =
    "No se encontró la carpeta de datos de tu usuario (falta HOME).";

// The folder that a run installs to: the recorded one, else the default.
std::optional<std::filesystem::path> carpeta_instalacion();

// The web view's runtime: present when its library loads. Missing is a failure unless the run
// is an update.
lib::Status comprobar_webview(const Opciones& opciones, const std::string& biblioteca);

// Asks for and closes a running program at `programa`; a failure carries the message.
lib::Status cerrar_en_uso(const std::filesystem::path& programa, Avance& avance);

// Whether an install can go into `carpeta`: an absolute path where the folder can be made, or a
// folder that can be written in. Nothing stays made; the failure carries the message.
lib::Status probar_carpeta(const std::filesystem::path& carpeta);

// A completed install, as its desktop shortcut needs it.
struct Instalada {
    std::filesystem::path carpeta;
    // The earlier install's program file, whose shortcuts are pointed at the new one.
    std::optional<std::filesystem::path> programa_anterior;
};

// Everything after the runtime check: folder, running program, files, records and shortcuts.
// A folder that cannot be made stops the run before anything is written. A file that cannot be
// written stops it unless `avance` decides to skip it; a skipped program file with none in its
// place stops it before anything is recorded, and a skipped uninstaller with none in its place
// leaves the uninstall entry unwritten. A record that cannot be written stops it too. A run that
// stops puts every record it changed back as it was and takes away the files and folders it
// made; a replaced earlier program or uninstaller stays. The message then also tells what could
// not be put back.
lib::Result<Instalada> instalar(const Contenido& contenido, const Opciones& opciones,
                                const Eleccion& eleccion, Avance& avance);

// The desktop shortcut (made with the others, or by the wizard's finish page).
void acceso_escritorio(const Instalada& instalada, const Opciones& opciones);

// Starts the installed program with `argumentos` (a command text) and does not wait for it.
lib::Status abrir_programa(const std::filesystem::path& carpeta, std::string_view argumentos);

// The program file in the install folder.
std::filesystem::path ruta_programa(const std::filesystem::path& carpeta);

} // namespace corvanil::paquete
