/*
 * Answers the framework's own page commands. builtin_command picks a handler by plugin name. The
 * handler matches the command, resolves the call's responder and returns true; it returns false
 * without resolving when the plugin or command is unknown. Window commands act on the GTK window,
 * using the stored press and the window's config, while app commands read the core's package info
 * and config.
 */
#include "framework/gtk/app_core.hpp"
#include "framework/version.hpp"
#include "framework/window_rules.hpp"

namespace tela::detail {

namespace {

bool window_command(WindowImpl& window, const std::string& command, Invoke& call) {
    if (command == "start_dragging") {
        const Press& p = window.press;
        // Only while the button that began it is still down; a move without one never ends.
        if (p.down)
            gtk_window_begin_move_drag(window.window, p.button, p.root_x, p.root_y, p.time);
        // The call resolves whether or not a drag began, so the page's wait always ends.
        call.responder.resolve(nullptr);
        return true;
    }
    if (command == "internal_toggle_maximize") {
        // toggle_maximize decides from whether the window is resizable, whether its config allows
        // maximizing and whether it is maximized now; Nothing still falls through to resolve.
        switch (toggle_maximize(gtk_window_get_resizable(window.window) != 0,
                                window.config.maximizable,
                                gtk_window_is_maximized(window.window) != 0)) {
        case ToggleMaximize::Maximize:
            gtk_window_maximize(window.window);
            break;
        case ToggleMaximize::Restore:
            gtk_window_unmaximize(window.window);
            break;
        case ToggleMaximize::Nothing:
            break;
        }
        call.responder.resolve(nullptr);
        return true;
    }
    if (command == "title") {
        const char* title = gtk_window_get_title(window.window);
        // GTK gives null for a window without a title, and the page then gets an empty string.
        call.responder.resolve(title ? title : "");
        return true;
    }
    if (command == "is_maximized") {
        call.responder.resolve(gtk_window_is_maximized(window.window) != 0);
        return true;
    }
    return false;
}

bool app_command(AppCore& core, const std::string& command, Invoke& call) {
    if (command == "name")
        call.responder.resolve(core.context.package_info.name);
    else if (command == "version")
        call.responder.resolve(core.context.package_info.version.to_string());
    else if (command == "identifier")
        call.responder.resolve(core.context.config.identifier);
    else if (command == "toolkit_version")
        call.responder.resolve(std::string(framework_version));
    else
        return false;
    // Reached only after one of the four branches resolved the call.
    return true;
}

} // namespace

// `core` is dereferenced only for the "app" plugin, so it must be non-null there.
bool builtin_command(const std::shared_ptr<AppCore>& core, WindowImpl& window,
                     const std::string& plugin, const std::string& command, Invoke& call) {
    if (plugin == "window")
        return window_command(window, command, call);
    if (plugin == "app")
        return app_command(*core, command, call);
    return false;
}

} // namespace tela::detail
