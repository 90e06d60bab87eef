#include "platform/machine_id.hpp"

#include "platform/files.hpp"
#include "platform/linux/machine_facts.hpp"

namespace platform {

std::optional<std::string> machine_id() {
    // systemd's file, else the one that D-Bus keeps on systems without it.
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (auto text = read_file(detail::machine_fact(file)))
            return text;
    return std::nullopt;
}

} // namespace platform
