#include "shell/actualizacion.hpp"

#include <fstream>

#include "framework/app.hpp"
#include "lib/json.hpp"
#include "platform/code_signature.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "shell/ajustes.hpp"
#include "shell/enlace_profundo.hpp"

namespace corvanil {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t tamano_minimo = 1'000'000;
constexpr std::string_view firma_programa = "\x7f"
                                            "ELF";
constexpr const char* paquete_ca_sistema = "/etc/ssl/certs/ca-certificates.crt";

// curl's --cacert replaces the system's authorities, so a test build hands it both.
std::optional<fs::path> autoridades_con_pruebas(const fs::path& temporal) {
    auto sistema = platform::read_file(paquete_ca_sistema).value_or("");
    fs::path ruta = temporal / "corvanil-autoridades-pruebas.pem";
    std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
    out << sistema << "\n" << ajustes::ca_pruebas;
    if (!out)
        return std::nullopt;
    return ruta;
}

} // namespace

std::vector<std::string> argumentos_curl(const fs::path& destino, std::string_view url) {
    return {"-fsSL",      "--proto", "=https", "--proto-redir",  "=https",
            "--max-time", "900",     "-o",     destino.string(), std::string(url)};
}

lib::Status aceptar_descarga(std::string_view bytes, std::string_view editor,
                             std::string_view ca_extra) {
    if (bytes.size() <= tamano_minimo)
        return lib::error("the download is too small");
    if (bytes.substr(0, firma_programa.size()) != firma_programa)
        return lib::error("the download is not a program");
    return platform::verify_code_signature(bytes, editor, ca_extra);
}

std::string orden_cmd(std::string_view descarga, std::string_view programa) {
    std::string interna = "ping -n 3 127.0.0.1 >nul & ";
    interna += "\"" + std::string(descarga) + "\"";
    interna += " /S & start ";
    interna += "\"\" \"";
    interna += std::string(programa) + "\"";
    return "/s /c \"" + interna + "\"";
}

std::vector<std::string> argumentos_sh(const fs::path& descarga, const fs::path& programa) {
    return {"-c", "sleep 2; \"$1\" /S; \"$2\" >/dev/null 2>&1 &", "sh", descarga.string(),
            programa.string()};
}

std::string guion_aviso(std::string_view mensaje) {
    return "alert(" + lib::json_string(mensaje) + ")";
}

void avisar(tela::App& app, std::string_view mensaje) {
    app.run_on_main([app, guion = guion_aviso(mensaje)]() mutable {
        if (auto ventana = ventana_principal(app))
            (void)ventana->eval(guion);
    });
}

void actualizar(tela::App app) {
    // Here the temporary folder always has a value (TEMP, TMPDIR or /tmp).
    const fs::path temporal = platform::temp_dir();
    const fs::path descarga = temporal / archivo_descarga;
    (void)platform::delete_file(descarga);

    auto args = argumentos_curl(descarga, std::string(ajustes::url_base) +
                                              "/escritorio/actualizar?modo=auto");
    if (!ajustes::ca_pruebas.empty())
        if (auto autoridades = autoridades_con_pruebas(temporal))
            args.insert(args.begin(), {"--cacert", autoridades->string()});
    auto curl = platform::run_and_wait("curl", args);
    // Locked down before its bytes are read, so what was checked is what runs.
    auto bytes = curl && *curl == 0 && platform::make_private_executable(descarga)
                     ? platform::read_file(descarga)
                     : std::nullopt;
    if (!bytes || !aceptar_descarga(*bytes, ajustes::editor, ajustes::ca_pruebas)) {
        avisar(app, aviso_descarga);
        return;
    }

    auto programa = platform::current_exe();
    if (!programa) {
        avisar(app, aviso_sin_app);
        return;
    }
    if (!platform::start_detached("/bin/sh", argumentos_sh(descarga, *programa))) {
        avisar(app, aviso_inicio);
        return;
    }
    app.exit(0);
}

} // namespace corvanil
