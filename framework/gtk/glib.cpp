/*
 * Turns a failed GLib call into the framework's error: the context, a colon, then GLib's message
 * or the fallback.
 */
#include "framework/gtk/glib.hpp"

#include <string>

namespace tela::gtk {

lib::Error glib_error(std::string_view context, const Owned<GError>& error,
                      std::string_view otherwise) {
    std::string message(context);
    message += ": ";
    message += error ? std::string_view(error->message) : otherwise;
    return lib::error(std::move(message));
}

} // namespace tela::gtk
