#include "platform/open_url.hpp"

#include <gio/gio.h>

#include <string>

namespace platform {

lib::Status open_url(std::string_view url) {
    const std::string text(url);
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) {
        std::string message = "cannot open " + text + ": ";
        message += error ? error->message : "no handler";
        g_clear_error(&error);
        return lib::error(message);
    }
    return {};
}

} // namespace platform
