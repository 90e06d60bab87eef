#include "platform/machine_id.hpp"

#include "platform/files.hpp"

namespace platform {

std::optional<std::string> machine_id(std::span<const char* const> files) {
    for (const char* file : files)
        if (auto text = read_file(file))
            return text;
    return std::nullopt;
}

} // namespace platform
