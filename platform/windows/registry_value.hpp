#pragma once
// Text of a registry string value, as the Windows reader of the machine GUID decodes it.

#include <optional>
#include <string>
#include <string_view>

namespace corvanil {

enum class TipoValorRegistro { Sz, ExpandSz, MultiSz, Otro };

// UTF-16LE data to UTF-8 with trailing NULs removed (REG_MULTI_SZ: inner NULs become "\n");
// none for a type that holds no string.
std::optional<std::string> texto_valor_registro(std::string_view datos, TipoValorRegistro tipo);

} // namespace corvanil
