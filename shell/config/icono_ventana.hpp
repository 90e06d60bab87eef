#pragma once
// The default window icon: the program's own icon, at the system's large-icon size.

#include <optional>

#include "framework/image.hpp"

namespace corvanil {

// The icon the context carries; none when it cannot be had (the context is complete without).
std::optional<tela::Image> icono_ventana_predeterminado();

} // namespace corvanil
