/*
 * Turns a registry value's UTF-16LE bytes into UTF-8 text, removing every trailing NUL; for a
 * multi-string, each inner NUL becomes a newline.
 */
#include "platform/windows/registry_value.hpp"

#include <algorithm>

#include "lib/text.hpp"

namespace platform {

std::optional<std::string> registry_value_text(std::string_view data, RegistryValueType type) {
    if (type == RegistryValueType::Other)
        return std::nullopt;
    std::string text = lib::utf16le_to_utf8(data);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (type == RegistryValueType::MultiSz)
        std::replace(text.begin(), text.end(), '\0', '\n');
    return text;
}

} // namespace platform
