#include "platform/machine_id.hpp"

#include <fstream>
#include <iterator>

namespace platform {

std::optional<std::string> machine_id(std::span<const char* const> files) {
    for (const char* file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad())
            return text;
    }
    return std::nullopt;
}

} // namespace platform
