#pragma once
// The user agent of the window "main": a fixed browser string and the device tokens.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/canal_macs.hpp"

namespace corvanil {

inline constexpr std::string_view cadena_navegador =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/140.0.0.0 Safari/537.36 Edg/140.0.0.0";

// 32 lower-case hex digits: the first half of SHA-256(prefix + trimmed GUID); none when the
// trimmed GUID is shorter than 16 bytes.
std::optional<std::string> huella_maquina(std::string_view guid, std::string_view prefijo);

struct FuentesAgente {
    std::optional<std::string> guid;              // as read, untrimmed
    std::optional<std::vector<std::string>> macs; // none when no list arrived in time
    bool impresion_directa = false;
};

std::string componer_agente_usuario(const FuentesAgente& fuentes, std::string_view prefijo);

// Reads the sources (waiting up to 4 seconds for the MAC list) and composes the text. The
// receiving end is dropped before it returns, so a late list is lost.
std::string agente_usuario(CanalMacs::Receiver receptor);

} // namespace corvanil
