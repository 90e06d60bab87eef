/*
 * Routes one page call from a window's web view. The call is built with the window's label for
 * both the window and the web view, then admitted against the authority using the page's origin.
 * Plug-in routes try the built-in commands first, then the added plug-ins by name, while other
 * routes go to the application's handler. Every path ends with the responder rejected unless a
 * handler took the call.
 */
#include "framework/admission.hpp"
#include "framework/app_core.hpp"

namespace tela::detail {

void AppCore::page_call(WindowCore& window, std::string name, lib::Json args, std::string_view url,
                        Responder responder) {
    Invoke call{
        .name = std::move(name),
        .args = std::move(args),
        .window_label = window.label,
        .webview_label = window.label, // one web view per window, with the window's label
        .app = App(shared_from_this()),
        .responder = std::move(responder),
    };
    // The origin compares the URL the page sent with the window's committed URL, and admit decides
    // using it.
    const PageOrigin origin = classify_page(url, window.committed_url);
    auto route = admit(context.authority, call.name, call.window_label, call.webview_label, origin);
    if (!route) {
        call.responder.reject(route.error().message);
        return;
    }
    bool handled = false;
    if (route->kind == CommandRoute::Kind::Plugin) {
        handled = builtin_command(*this, window, route->plugin, route->command, call);
        // Plug-ins are tried in their stored order. The first one whose name matches and which
        // reports the command as handled stops the search.
        for (auto it = plugins.begin(); !handled && it != plugins.end(); ++it)
            if ((*it)->name() == route->plugin)
                handled = (*it)->command(route->command, call);
    } else if (handler) {
        handled = handler(call);
    }
    // A call that nothing handled is still answered, so the page's promise does not stay pending.
    if (!handled)
        call.responder.reject(not_found_message(call.name));
}

} // namespace tela::detail
