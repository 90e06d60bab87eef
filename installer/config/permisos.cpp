/*
 * Builds the permission catalogue from the framework's core groups alone, and resolves the main
 * window's grant against it; a grant that fails to resolve stops the program through
 * lib::expect_ok.
 */
#include "installer/config/permisos.hpp"

#include "framework/catalogue.hpp"
#include "framework/grant_resolution.hpp"
#include "lib/fatal.hpp"

namespace instalador {

tela::Catalogue catalogo_permisos() {
    tela::Catalogue catalogo;
    tela::add_core_groups(catalogo);
    return catalogo;
}

tela::Authority concesion_ventana_principal(const tela::Catalogue& catalogo) {
    tela::GrantDeclaration declaracion;
    // The page's drag regions move the frameless window.
    declaracion.permissions = {"core:default", "core:window:allow-start-dragging"};
    declaracion.windows = {"main"};
    // Local only: the same commands from a remote origin are refused.
    declaracion.context.kind = tela::ExecutionContext::Kind::Local;
    return lib::expect_ok(tela::resolve_authority(catalogo, declaracion));
}

} // namespace instalador
