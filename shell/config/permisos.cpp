/*
 * Builds the shell's permission catalogue and resolves the grant of the window "main" against it.
 */
#include "shell/config/permisos.hpp"

#include "framework/catalogue.hpp"
#include "framework/grant_resolution.hpp"
#include "lib/fatal.hpp"

namespace corvanil {

tela::Catalogue catalogo_permisos() {
    tela::Catalogue catalogo;
    tela::add_core_groups(catalogo);
    tela::add_deep_link_group(catalogo);
    tela::add_opener_group(catalogo);
    return catalogo;
}

tela::Authority concesion_ventana_principal(const tela::Catalogue& catalogo) {
    tela::GrantDeclaration declaracion;
    declaracion.permissions = {"core:default"};
    declaracion.windows = {"main"};
    // Only pages served locally get these commands; remote pages in the same window are refused.
    declaracion.context.kind = tela::ExecutionContext::Kind::Local;
    // A permission or window pattern that does not resolve stops the program.
    return lib::expect_ok(tela::resolve_authority(catalogo, declaracion));
}

} // namespace corvanil
