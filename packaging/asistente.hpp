#pragma once
// Between the setup program and its wizard, a module that the setup loads only for a run that
// shows windows (so that a silent run never needs the toolkit). The module shows the pages and
// asks the setup, through these interfaces, to do the work.

#include <filesystem>
#include <optional>
#include <string>

#include "lib/result.hpp"
#include "packaging/desinstalacion.hpp"
#include "packaging/instalacion.hpp"

namespace corvanil::paquete {

class Instalador {
public:
    virtual ~Instalador() = default;
    // Only the progress page, no question about a running program, closes by itself.
    virtual bool pasivo() const = 0;
    // "/UPDATE": the earlier version is never uninstalled first.
    virtual bool actualizacion() const = 0;
    virtual std::string version() const = 0;
    // The recorded earlier install's version: none when no earlier install of this setup's own is
    // recorded, "" when the entry records no version.
    virtual std::optional<std::string> version_previa() const = 0;
    virtual std::filesystem::path carpeta_propuesta() const = 0;
    // Whether the install can go into the folder; the failure tells the user why.
    virtual lib::Status probar_carpeta(const std::filesystem::path& carpeta) const = 0;
    virtual Previa desinstalar_previa() = 0;
    // The runtime check and the steps of the install, with the user's choices.
    virtual lib::Status instalar(const Eleccion& eleccion, Avance& avance) = 0;
    // After a completed install: the finish page's two boxes.
    virtual void acceso_escritorio() = 0;
    virtual void abrir() = 0;
};

class Desinstalador {
public:
    virtual ~Desinstalador() = default;
    virtual bool pasivo() const = 0;
    virtual std::filesystem::path carpeta() const = 0;
    virtual lib::Status desinstalar(bool borrar_datos, Avance& avance) = 0;
};

// The module's entry points; each returns the run's exit code (0 done, 1 cancelled, 2 failed).
using EntradaInstalar = int (*)(Instalador&);
using EntradaDesinstalar = int (*)(Desinstalador&);
inline constexpr const char* simbolo_instalar = "corvanil_asistente_instalar";
inline constexpr const char* simbolo_desinstalar = "corvanil_asistente_desinstalar";

} // namespace corvanil::paquete
