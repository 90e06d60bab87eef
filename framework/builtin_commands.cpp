/*
 * Answers a few built-in commands under the plug-in names "window" and "app" straight from the
 * native window or the application's context. builtin_command routes by plug-in name. Each handler
 * resolves the responder for a command it knows and returns true. For any other command it returns
 * false without touching the responder, leaving the call to its caller.
 */
#include "framework/app_core.hpp"
#include "framework/version.hpp"
#include "framework/window_rules.hpp"

namespace tela::detail {

namespace {

bool window_command(WindowCore& window, const std::string& command, Invoke& call) {
    // This is dereferenced before any command is matched, so window.native must be set for every
    // "window" call, even one that returns false.
    NativeWindow& native = *window.native;
    if (command == "start_dragging") {
        native.start_drag();
        call.responder.resolve(nullptr);
        return true;
    }
    if (command == "internal_toggle_maximize") {
        // toggle_maximize chooses from resizability, the configured maximizable flag and the
        // current state; the Nothing outcome still resolves the call with null.
        switch (toggle_maximize(native.is_resizable(), window.config.maximizable,
                                native.is_maximized())) {
        case ToggleMaximize::Maximize:
            native.maximize();
            break;
        case ToggleMaximize::Restore:
            native.unmaximize();
            break;
        case ToggleMaximize::Nothing:
            break;
        }
        call.responder.resolve(nullptr);
        return true;
    }
    if (command == "title") {
        call.responder.resolve(native.title());
        return true;
    }
    if (command == "is_maximized") {
        call.responder.resolve(native.is_maximized());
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
    return true;
}

} // namespace

bool builtin_command(AppCore& core, WindowCore& window, const std::string& plugin,
                     const std::string& command, Invoke& call) {
    if (plugin == "window")
        return window_command(window, command, call);
    if (plugin == "app")
        return app_command(core, command, call);
    return false;
}

} // namespace tela::detail
