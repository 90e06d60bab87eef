#pragma once
// The permission catalogue and the grant of the installer's window "main".

#include "framework/acl.hpp"
#include "framework/permissions.hpp"

namespace instalador {

// The framework's core groups.
tela::Catalogue catalogo_permisos();

// The framework's default commands ("core:default") and the start of a window drag, for local
// pages in the window "main": nothing denied, no scopes, and the installer's own commands not
// subject to the table. A window pattern or permission that does not resolve is a fatal error.
tela::Authority concesion_ventana_principal(const tela::Catalogue& catalogo);

} // namespace instalador
