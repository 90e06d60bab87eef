#pragma once
// Settings fixed when a shell program is built; each build of the program (the production one
// and the test builds) defines them in its own generated source.

#include <string_view>

#include "framework/assets.hpp"

namespace corvanil::ajustes {

// HTTPS origin of the hosted web application, without a trailing "/".
extern const std::string_view url_base;
// Expected publisher (signer common name) of update packages.
extern const std::string_view editor;
// The 9 characters that salt the device hash.
extern const std::string_view prefijo_huella;
// Test builds only: a PEM certificate authority trusted besides the system store; else empty.
extern const std::string_view ca_pruebas;
// The embedded files: the redirect page to the base URL.
extern const tela::EmbeddedTable archivos_incrustados;

} // namespace corvanil::ajustes
