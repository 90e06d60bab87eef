/*
 * Both methods lock the same mutex, so storing and consuming from different threads cannot
 * interleave.
 */
#include "shell/pendiente.hpp"

namespace corvanil {

void Pendiente::guardar(std::string estado) {
    std::lock_guard lock(cerrojo_);
    estado_ = std::move(estado);
}

bool Pendiente::consumir(std::string_view estado) {
    std::lock_guard lock(cerrojo_);
    if (!estado_ || *estado_ != estado)
        return false;
    estado_.reset();
    return true;
}

} // namespace corvanil
