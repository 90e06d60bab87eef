/*
 * Admits or refuses a page's command call and splits an admitted plug-in name into its plug-in and
 * command. Plug-in commands always need a grant. Application commands need one when the Authority
 * asks for it or the page is not local. It also decides whether a page counts as local from its
 * URLs.
 */
#include "framework/admission.hpp"

#include "lib/url.hpp"

namespace tela {

namespace {
constexpr std::string_view plugin_prefix = "plugin:";
}

std::string not_allowed_message(std::string_view name) {
    return "Command " + std::string(name) + " not allowed by ACL";
}

std::string not_found_message(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

lib::Result<CommandRoute> admit(const Authority& authority, std::string_view name,
                                std::string_view window_label, std::string_view webview_label,
                                const PageOrigin& origin) {
    if (name.starts_with(plugin_prefix)) {
        if (!grants(authority, name, window_label, webview_label, origin))
            return lib::error(not_allowed_message(name));
        std::string_view rest = name.substr(plugin_prefix.size());
        CommandRoute route{CommandRoute::Kind::Plugin, {}, {}};
        // "plugin:window|title" gives plugin "window" and command "title". "plugin:window" has no
        // '|', so substr(0, npos) takes the whole rest as the plugin and the command stays empty.
        auto bar = rest.find('|');
        route.plugin = std::string(rest.substr(0, bar));
        if (bar != std::string_view::npos)
            route.command = std::string(rest.substr(bar + 1));
        return route;
    }
    // Calls from remote pages always go through the tables; local ones do only when
    // app_commands_need_grant is set.
    bool needs_grant = authority.app_commands_need_grant || !origin.local;
    if (needs_grant && !grants(authority, name, window_label, webview_label, origin))
        return lib::error(not_allowed_message(name));
    return CommandRoute{CommandRoute::Kind::Application, {}, std::string(name)};
}

bool is_local_url(std::string_view url) {
    auto parsed = lib::Url::parse(url);
    return parsed.ok() && parsed->scheme() == "tela" && parsed->host() == "localhost" &&
           !parsed->port();
}

PageOrigin classify_page(std::string_view reported, std::string_view committed) {
    // The reported URL is kept because it is the one remote patterns are matched against.
    return PageOrigin{is_local_url(reported) && is_local_url(committed), std::string(reported)};
}

} // namespace tela
