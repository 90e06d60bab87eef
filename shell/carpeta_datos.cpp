/*
 * Joins the local application-data folder, the shell identifier and a file name into one path.
 */
#include "shell/carpeta_datos.hpp"

#include "platform/env.hpp"
#include "shell/config/identidad.hpp"

namespace corvanil {

std::optional<std::filesystem::path> ruta_en_carpeta_datos(std::string_view archivo) {
    auto local = platform::local_app_data();
    if (!local)
        return std::nullopt;
    return *local / identificador / archivo;
}

} // namespace corvanil
