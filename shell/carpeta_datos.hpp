#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvanil {

// The shell data folder, or a file in it: the local application-data folder, the shell's
// identifier, then `archivo`. None when the local folder is not set; never created here.
std::optional<std::filesystem::path> ruta_en_carpeta_datos(std::string_view archivo);

} // namespace corvanil
