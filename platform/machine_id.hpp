#pragma once
// The machine's identifier: the first readable of the given files (normally /etc/machine-id,
// then /var/lib/dbus/machine-id), as raw text; none when none can be read.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace platform {

inline constexpr const char* machine_id_files[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

std::optional<std::string> machine_id(std::span<const char* const> files = machine_id_files);

} // namespace platform
