#include "shell/registro_errores.hpp"

#include "platform/files.hpp"
#include "shell/carpeta_datos.hpp"

namespace corvanil {

std::int64_t segundos_unix(std::chrono::system_clock::time_point ahora) {
    auto s = std::chrono::floor<std::chrono::seconds>(ahora.time_since_epoch()).count();
    return s < 0 ? 0 : s;
}

std::string registro_error(std::int64_t segundos, const lib::FatalInfo& error) {
    return std::string("[")
        .append(std::to_string(segundos))
        .append("] ")
        .append(error.description())
        .append("\n");
}

void registrar_error(const lib::FatalInfo& error) {
    auto ruta = ruta_en_carpeta_datos("errores.log");
    if (!ruta)
        return;
    // Written with one call so that records raised at once on two threads stay whole.
    (void)platform::append_once(
        *ruta, registro_error(segundos_unix(std::chrono::system_clock::now()), error));
}

} // namespace corvanil
