/*
 * Drives one setup run. ejecutar reads the program's own file and its carried data, and by the
 * carried role either uninstalls or, once both the program and uninstaller entries are present,
 * installs. Each way has a silent branch, which calls the install or uninstall steps directly with
 * a progress sink that shows nothing and takes the install lock with tomar(true), and an
 * interactive branch. That branch loads the wizard from the carried bytes and hands it an
 * Instalador or Desinstalador whose methods take the lock with tomar(false) and then call the same
 * steps. The wizard's return value is the run's exit code as it is.
 */
#include "packaging/ejecucion.hpp"

#include "corvanil/producto.hpp"
#include "packaging/asistente.hpp"
#include "packaging/carga.hpp"
#include "packaging/contenido.hpp"
#include "packaging/desinstalacion.hpp"
#include "packaging/instalacion.hpp"
#include "packaging/linea_ordenes.hpp"
#include "packaging/registro.hpp"
#include "packaging/turno.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/install_record.hpp"
#include "platform/own_program.hpp"
#include "platform/process.hpp"
#include "platform/shared_library.hpp"
#include "platform/user_settings.hpp"

namespace corvanil::paquete {

namespace fs = std::filesystem;

namespace {

// The cancelled code, 1, is never set here; it can only come from the wizard's own return value.
constexpr int hecho = 0, fallido = 2;

// A silent run shows nothing and asks nothing.
class AvanceSilencioso : public Avance {
public:
    void paso(std::string_view) override {}
};

// Every failure of this file ends with the message on the console and exit code 2.
int fallar(std::string_view mensaje) {
    platform::show_error_on_console(mensaje);
    return fallido;
}

// The wizard's module, loaded from memory: what loads is exactly what the package carries.
lib::Result<void*> cargar_asistente(const Carga& carga, const char* simbolo) {
    // A package without the wizard entry fails before anything is loaded; the symbol comes back
    // untyped, and the caller casts it to the entry type it expects.
    auto modulo = carga.entrada(entrada_asistente);
    if (!modulo)
        return lib::error("el paquete no lleva su asistente");
    return platform::load_carried_module_symbol(*modulo, entrada_asistente, simbolo);
}

// A missing program or uninstaller entry becomes empty bytes; missing icon sizes are skipped, so a
// package with icons 32 and 256 only gives two icons.
Contenido contenido_de(const Carga& carga) {
    Contenido c;
    c.programa = carga.entrada(entrada_programa).value_or("");
    c.desinstalador = carga.entrada(entrada_desinstalador).value_or("");
    for (unsigned medida : tamanos_icono)
        if (auto png = carga.entrada(entrada_icono(medida)))
            c.iconos.emplace_back(medida, *png);
    return c;
}

class InstaladorDelPaquete : public Instalador {
public:
    // `webview`: the web view runtime's check, made before the wizard started.
    InstaladorDelPaquete(Contenido contenido, Opciones opciones, fs::path carpeta,
                         lib::Status webview, Turno& turno)
        : contenido_(contenido), opciones_(std::move(opciones)), carpeta_(std::move(carpeta)),
          webview_(std::move(webview)), turno_(turno) {}

    bool pasivo() const override { return opciones_.pasivo; }
    bool actualizacion() const override { return opciones_.actualizacion; }
    std::string version() const override { return std::string(producto::version); }
    // None when there is no uninstall entry or it does not name this setup's uninstaller; an empty
    // string when the entry holds no version.
    std::optional<std::string> version_previa() const override {
        auto entrada = platform::read_settings(grupo_desinstalacion());
        if (!entrada || !desinstalador_previo())
            return std::nullopt;
        return paquete::version_previa(*entrada).value_or("");
    }
    fs::path carpeta_propuesta() const override { return carpeta_; }
    lib::Status probar_carpeta(const fs::path& carpeta) const override {
        return paquete::probar_carpeta(carpeta);
    }
    Previa desinstalar_previa() override { return paquete::desinstalar_previa(opciones_.pasivo); }

    // The web view check comes from before the wizard started. The lock is taken only when
    // installing begins, so the wizard pages before it do not hold it.
    lib::Status instalar(const Eleccion& eleccion, Avance& avance) override {
        avance.paso("Comprobando WebKitGTK");
        if (!webview_)
            return webview_;
        if (auto s = turno_.tomar(false); !s)
            return s;
        auto hecha = paquete::instalar(contenido_, opciones_, eleccion, avance);
        if (!hecha)
            return hecha.error();
        // Kept so that acceso_escritorio and abrir, called by the wizard afterwards, act on the
        // chosen folder; before a finished install they do nothing.
        instalada_ = *hecha;
        const std::string grupo = platform::install_record_group(producto::nombre);
        // The language is merged into the existing record values; a failure to write them does not
        // fail the install.
        auto registro = platform::read_settings(grupo).value_or(platform::SettingValues{});
        platform::set_setting_value(registro, "Installer Language", std::string(idioma_asistente));
        (void)platform::write_settings(grupo, registro);
        return {};
    }
    void acceso_escritorio() override {
        if (instalada_)
            paquete::acceso_escritorio(*instalada_, opciones_);
    }
    void abrir() override {
        if (instalada_)
            (void)abrir_programa(instalada_->carpeta, "");
    }

    // Read by instalar_paquete after the wizard returns, to open the program for a passive run.
    const std::optional<Instalada>& instalada() const { return instalada_; }

private:
    Contenido contenido_;
    Opciones opciones_;
    fs::path carpeta_;
    lib::Status webview_;
    Turno& turno_;
    std::optional<Instalada> instalada_;
};

class DesinstaladorDelPaquete : public Desinstalador {
public:
    DesinstaladorDelPaquete(Opciones opciones, fs::path carpeta, Turno& turno)
        : opciones_(std::move(opciones)), carpeta_(std::move(carpeta)), turno_(turno) {}
    bool pasivo() const override { return opciones_.pasivo; }
    fs::path carpeta() const override { return carpeta_; }
    lib::Status desinstalar(bool borrar_datos, Avance& avance) override {
        if (auto s = turno_.tomar(false); !s)
            return s;
        return paquete::desinstalar(carpeta_, opciones_.actualizacion, borrar_datos, avance);
    }

private:
    Opciones opciones_;
    fs::path carpeta_;
    Turno& turno_;
};

int instalar_paquete(const Carga& carga, const Opciones& opciones, const std::string& biblioteca,
                     Turno& turno) {
    auto carpeta = carpeta_instalacion();
    // Without a default install folder neither branch can start.
    if (!carpeta)
        return fallar(aviso_sin_carpeta);
    const Contenido contenido = contenido_de(carga);
    // Silent: the web view is checked, the lock taken, and the install goes to the default folder
    // and menu folder.
    if (opciones.silencioso) {
        if (auto s = comprobar_webview(opciones, biblioteca); !s)
            return fallar(s.error().message);
        if (auto s = turno.tomar(true); !s)
            return fallar(s.error().message);
        AvanceSilencioso avance;
        auto hecha = instalar(contenido, opciones,
                              Eleccion{*carpeta, std::string(carpeta_menu), true}, avance);
        if (!hecha)
            return fallar(hecha.error().message);
        if (opciones.abrir)
            (void)abrir_programa(hecha->carpeta, opciones.argumentos);
        return hecho;
    }
    // The web view's library is loaded before the wizard's toolkit runs: its start-up code opens
    // modules while the loader's lock is held, and the toolkit, opening its own meanwhile, would
    // wait on that lock while holding the module lock the library waits on.
    lib::Status webview = comprobar_webview(opciones, biblioteca);
    auto entrada = cargar_asistente(carga, simbolo_instalar);
    if (!entrada)
        return fallar("No se pudo abrir el asistente de instalación: " + entrada.error().message);
    InstaladorDelPaquete instalador(contenido, opciones, *carpeta, std::move(webview), turno);
    int codigo = reinterpret_cast<EntradaInstalar>(*entrada)(instalador);
    // A passive run opens the program here only after the wizard returned 0 and the install
    // finished.
    if (codigo == hecho && opciones.pasivo && opciones.abrir && instalador.instalada())
        (void)abrir_programa(instalador.instalada()->carpeta, opciones.argumentos);
    return codigo;
}

int desinstalar_paquete(const Carga& carga, const Opciones& opciones, Turno& turno) {
    // The uninstaller runs from the install folder, so its own folder is the one it removes.
    auto propio = platform::current_exe();
    if (!propio)
        return fallar("No se encontró el desinstalador: " + propio.error().message);
    const fs::path carpeta = propio->parent_path();
    if (opciones.silencioso) {
        if (auto s = turno.tomar(true); !s)
            return fallar(s.error().message);
        AvanceSilencioso avance;
        // A silent uninstall never deletes the user's data.
        if (auto s = desinstalar(carpeta, opciones.actualizacion, false, avance); !s)
            return fallar(s.error().message);
        return hecho;
    }
    auto entrada = cargar_asistente(carga, simbolo_desinstalar);
    if (!entrada)
        return fallar("No se pudo abrir el asistente de desinstalación: " +
                      entrada.error().message);
    DesinstaladorDelPaquete desinstalador(opciones, carpeta, turno);
    return reinterpret_cast<EntradaDesinstalar>(*entrada)(desinstalador);
}

} // namespace

int ejecutar(std::span<const std::string> argumentos, const std::string& biblioteca_webview,
             std::chrono::milliseconds espera_turno) {
    Turno turno(espera_turno);
    // The package is the running program's own file, so a damaged download is found before any
    // option is read.
    auto propio = platform::read_own_program();
    if (!propio)
        return fallar("No se pudo leer el paquete de instalación: " + propio.error().message);
    auto carga = leer_carga(*propio);
    if (!carga)
        return fallar("El paquete de instalación está dañado (" + carga.error().message +
                      "). Descárgalo de nuevo.");
    const Opciones opciones = leer_opciones(argumentos);
    // An uninstaller carries only the wizard, so the program entries are checked for installing
    // alone.
    if (carga->papel == Papel::desinstalacion)
        return desinstalar_paquete(*carga, opciones, turno);
    if (!carga->entrada(entrada_programa) || !carga->entrada(entrada_desinstalador))
        return fallar("El paquete de instalación está incompleto.");
    return instalar_paquete(*carga, opciones, biblioteca_webview, turno);
}

} // namespace corvanil::paquete
