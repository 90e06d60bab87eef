#pragma once
// Text of a registry string value, as the reader of the machine's identifier decodes it on
// Windows. It calls no system function, so every build keeps it tested.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RegistryValueType { Sz, ExpandSz, MultiSz, Other };

// UTF-16LE data to UTF-8 with trailing NULs removed (REG_MULTI_SZ: inner NULs become "\n");
// none for a type that holds no string.
std::optional<std::string> registry_value_text(std::string_view data, RegistryValueType type);

} // namespace platform
