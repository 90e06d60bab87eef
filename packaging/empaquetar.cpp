// The packaging step: makes a setup package from the setup program, the shell program, the
// wizard module and the icons, and signs it when given the publisher's certificate and key.
//   empaquetar --setup F --programa F --asistente F [--icono SIZE=F]... --salida F
//              [--certificado PEM --clave PEM]
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "packaging/carga.hpp"
#include "packaging/contenido.hpp"
#include "platform/code_signature.hpp"
#include "platform/files.hpp"

namespace {

using namespace corvanil::paquete;

int fallar(const std::string& mensaje) {
    std::fprintf(stderr, "empaquetar: %s\n", mensaje.c_str());
    // Exit code 1 for every failure of the packaging step.
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> opciones;
    std::vector<std::pair<unsigned, std::string>> iconos;
    // Arguments are read in pairs; an odd last argument is ignored, a repeated option keeps its
    // last value, and each --icono adds one icon, so "--icono 128=i.png" gives (128, "i.png").
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string nombre = argv[i], valor = argv[i + 1];
        if (nombre == "--icono") {
            auto igual = valor.find('=');
            if (igual == std::string::npos)
                return fallar("--icono wants SIZE=FILE");
            iconos.emplace_back(std::stoul(valor.substr(0, igual)), valor.substr(igual + 1));
        } else {
            opciones[nombre] = valor;
        }
    }
    for (const char* necesaria : {"--setup", "--programa", "--asistente", "--salida"})
        if (!opciones.count(necesaria))
            return fallar(std::string("missing ") + necesaria);
    // Signing needs both files or neither.
    if (opciones.count("--certificado") != opciones.count("--clave"))
        return fallar("signing wants both --certificado and --clave");

    // Reports the path it could not read and hands back the result, so callers only return 1.
    auto leer = [](const std::string& ruta) {
        auto bytes = platform::read_file(ruta);
        if (!bytes)
            std::fprintf(stderr, "empaquetar: cannot read %s\n", ruta.c_str());
        return bytes;
    };
    auto setup = leer(opciones["--setup"]);
    auto programa = leer(opciones["--programa"]);
    auto asistente = leer(opciones["--asistente"]);
    if (!setup || !programa || !asistente)
        return 1;

    // The uninstaller is the same setup program carrying only the wizard.
    std::string desinstalador = componer_paquete(*setup, Papel::desinstalacion,
                                                 {{std::string(entrada_asistente), *asistente}});
    // The wizard is carried twice: inside the uninstaller's own package and as an entry of the
    // installer.
    std::vector<std::pair<std::string, std::string>> entradas = {
        {std::string(entrada_programa), std::move(*programa)},
        {std::string(entrada_desinstalador), std::move(desinstalador)},
        {std::string(entrada_asistente), std::move(*asistente)},
    };
    for (const auto& [medida, ruta] : iconos) {
        auto png = leer(ruta);
        if (!png)
            return 1;
        entradas.emplace_back(entrada_icono(medida), std::move(*png));
    }
    std::string paquete = componer_paquete(*setup, Papel::instalacion, entradas);

    // The signature covers the whole package and is appended after its trailer, where reading the
    // carried data skips it.
    if (opciones.count("--certificado")) {
        auto certificado = leer(opciones["--certificado"]);
        auto clave = leer(opciones["--clave"]);
        if (!certificado || !clave)
            return 1;
        auto firma = platform::sign_code(paquete, *certificado, *clave);
        if (!firma)
            return fallar(firma.error().message);
        paquete = platform::append_signature(paquete, *firma);
    }
    // Written executable, mode 0755, so the package runs as it is.
    if (auto s = platform::replace_file(opciones["--salida"], paquete, 0755); !s)
        return fallar("cannot write " + opciones["--salida"] + ": " + s.error().message);
    return 0;
}
