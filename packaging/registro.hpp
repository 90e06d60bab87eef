#pragma once
// What a setup records about an install: the uninstall entry's values, and the rules for reading
// back what an earlier install recorded.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/user_settings.hpp"

namespace corvanil::paquete {

// The entry's values of this install in their order, from "MainBinaryName" to "EstimatedSize",
// followed by the other values of `previa` (the entry as it stands, possibly empty).
platform::SettingValues entrada_desinstalacion(platform::SettingValues previa,
                                               const std::filesystem::path& carpeta,
                                               std::uint64_t bytes_programa,
                                               std::uint64_t bytes_desinstalador);

// The earlier program file name of the entry, when it is one that may be acted on: a bare file
// name (no separator, not "." or "..") other than the uninstaller's. None otherwise.
std::optional<std::string> programa_previo(const platform::SettingValues& entrada);

// The earlier install's recorded version; none without an entry.
std::optional<std::string> version_previa(const platform::SettingValues& entrada);

} // namespace corvanil::paquete
