#include "shell/valor_registro.hpp"

#include <algorithm>

#include "lib/text.hpp"

namespace corvanil {

std::optional<std::string> texto_valor_registro(std::string_view datos, TipoValorRegistro tipo) {
    if (tipo == TipoValorRegistro::Otro)
        return std::nullopt;
    std::string texto = lib::utf16le_to_utf8(datos);
    while (!texto.empty() && texto.back() == '\0')
        texto.pop_back();
    if (tipo == TipoValorRegistro::MultiSz)
        std::replace(texto.begin(), texto.end(), '\0', '\n');
    return texto;
}

} // namespace corvanil
