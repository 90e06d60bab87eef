#include "shell/actualizacion.hpp"

#include "framework/app.hpp"
#include "platform/code_signature.hpp"
#include "platform/files.hpp"
#include "platform/private_folder.hpp"
#include "platform/process.hpp"
#include "platform/sealed_copy.hpp"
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
std::optional<fs::path> autoridades_con_pruebas(const platform::PrivateFolder& carpeta) {
    auto sistema = platform::read_file(paquete_ca_sistema).value_or("");
    fs::path ruta = carpeta.entry("corvanil-autoridades-pruebas.pem");
    if (!platform::write_new_file(ruta, sistema + "\n" + std::string(ajustes::ca_pruebas), 0600))
        return std::nullopt;
    return ruta;
}

// An oversized download is refused and does not stay on disk.
void borrar_si_excede(const fs::path& descarga) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(descarga, ec)) &&
        fs::file_size(descarga, ec) > tamano_maximo_descarga && !ec)
        (void)platform::delete_file(descarga);
}

// The update's steps: the alert to show when one fails, none once the setup is on its way.
std::optional<std::string_view> lanzar_actualizacion() {
    // Only this user can change the folder, and it is reached as it was checked, so nobody else
    // can plant or swap the download. There is always a temporary folder here, so
    // aviso_sin_temporal has no step of its own.
    auto carpeta = platform::private_temp_folder();
    if (!carpeta)
        return aviso_carpeta_temporal;
    const fs::path descarga = carpeta->entry(archivo_descarga);

    auto args =
        argumentos_curl(std::string(ajustes::url_base) + "/escritorio/actualizar?modo=auto");
    if (!ajustes::ca_pruebas.empty())
        if (auto autoridades = autoridades_con_pruebas(*carpeta))
            args.insert(args.begin(), {"--cacert", autoridades->string()});
    platform::ChildBounds limites;
    limites.output = descarga;
    limites.max_file_size = tamano_maximo_descarga + 1; // one byte more shows the excess
    limites.ends_with_caller = true;
    auto curl = platform::run_and_wait("curl", args, limites);
    borrar_si_excede(descarga);
    if (!curl || *curl != 0)
        return aviso_descarga;

    // The checks read the sealed copy, and the update runs that same copy: nothing can change
    // it in between.
    auto copia = platform::SealedCopy::of_file(descarga, tamano_maximo_descarga, archivo_descarga);
    if (!copia || !aceptar_descarga(copia->bytes(), ajustes::editor, ajustes::ca_pruebas))
        return aviso_descarga;

    auto programa = platform::current_exe();
    if (!programa)
        return aviso_sin_app;
    if (!copia->start_detached("/bin/sh",
                               argumentos_sh(platform::SealedCopy::stdin_program(), *programa)))
        return aviso_inicio;
    return std::nullopt;
}

} // namespace

std::vector<std::string> argumentos_curl(std::string_view url) {
    return {"-fsSL",
            "--proto",
            "=https",
            "--proto-redir",
            "=https",
            "--max-time",
            "900",
            "--max-filesize",
            std::to_string(tamano_maximo_descarga),
            "-o",
            "-",
            std::string(url)};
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
    interna.append("\"").append(descarga).append("\"");
    interna += " /S & start ";
    interna += "\"\" \"";
    interna += std::string(programa) + "\"";
    return "/s /c \"" + interna + "\"";
}

std::vector<std::string> argumentos_sh(std::string_view setup, const fs::path& programa) {
    return {"-c", "sleep 2; \"$1\" /S; \"$2\" </dev/null >/dev/null 2>&1 &", "sh",
            std::string(setup), programa.string()};
}

void avisar(tela::App& app, std::string_view mensaje) {
    app.run_on_main([app, mensaje = std::string(mensaje)]() mutable {
        if (auto ventana = ventana_principal(app))
            (void)ventana->alert(mensaje);
    });
}

void actualizar(tela::App app) {
    if (auto aviso = lanzar_actualizacion()) {
        avisar(app, *aviso);
        if (auto* turno = app.state<TurnoActualizacion>())
            turno->soltar();
        return;
    }
    app.exit(0);
}

} // namespace corvanil
