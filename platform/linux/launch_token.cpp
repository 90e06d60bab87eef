#include "platform/launch_token.hpp"

#include "platform/env.hpp"

namespace platform {

std::optional<std::string> launch_token() {
    // Wayland's activation token, else the X startup notification id.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (auto value = env(name); value && !value->empty())
            return value;
    return std::nullopt;
}

} // namespace platform
