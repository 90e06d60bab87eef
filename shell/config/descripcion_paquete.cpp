/*
 * Fills the package description from the shell identity and a platform name fixed at build time.
 */
#include "shell/config/descripcion_paquete.hpp"

#include <string>

#include "corvanil/palabras.hpp"
#include "lib/fatal.hpp"
#include "shell/config/identidad.hpp"

namespace corvanil {

tela::PackageInfo descripcion_paquete() {
    tela::PackageInfo info;
    info.name = std::string{nombre_producto};
    // A version text that does not parse stops the program here.
    info.version = lib::expect_ok(lib::Version::parse(version));
    info.authors = "";
    // The platform macro is joined to the literal at compile time.
    info.description = "Corvanil para " CORVANIL_SISTEMA;
    info.package_name = "corvanil";
    return info;
}

} // namespace corvanil
