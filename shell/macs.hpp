#pragma once
// The machine's permanent MAC addresses, normalised into a short, stable list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/canal_macs.hpp"

namespace corvanil {

inline constexpr std::size_t max_macs = 4;

// 12 lower-case hex digits, or none: not 12 digits, all zero, or locally administered.
std::optional<std::string> normalizar_mac(std::string_view cruda);

// The accepted addresses, sorted, without repeats, at most four.
std::vector<std::string> lista_macs(const std::vector<std::string>& crudas);

// The body of the MAC thread: reads the adapters and sends the list once, empty on failure.
void leer_macs(CanalMacs::Sender emisor);

} // namespace corvanil
