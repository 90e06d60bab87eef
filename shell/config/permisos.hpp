#pragma once
// The permission catalogue of the shell's command groups and the grant of its window "main".

#include "framework/acl.hpp"
#include "framework/permissions.hpp"

namespace corvanil {

// The framework's core groups and those of the deep-link and URL-opener plug-ins.
tela::Catalogue catalogo_permisos();

// The framework's default commands ("core:default") for local pages in the window "main":
// nothing denied, no scopes, and the shell's own commands not subject to the table. A window
// pattern or permission that does not resolve is a fatal error.
tela::Authority concesion_ventana_principal(const tela::Catalogue& catalogo);

} // namespace corvanil
