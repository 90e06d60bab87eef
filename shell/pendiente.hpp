#pragma once
// The pending login: the state value of the latest hand-off to the system browser, until a deep
// link that echoes it uses it up.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvanil {

class Pendiente {
public:
    // Replaces any earlier value: only the latest hand-off can be completed.
    void guardar(std::string estado);

    // True, and empty afterwards, when a value is stored and equals `estado` byte for byte;
    // otherwise the stored value stays.
    bool consumir(std::string_view estado);

private:
    std::mutex cerrojo_;
    std::optional<std::string> estado_;
};

} // namespace corvanil
