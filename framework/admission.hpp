#pragma once
// Whether a page's command call is let through, and where it goes.

#include <string>
#include <string_view>

#include "framework/acl.hpp"
#include "lib/result.hpp"

namespace tela {

// Where an admitted call goes: a framework or plug-in command ("plugin:<plugin>|<command>"),
// or one of the application's own commands.
struct CommandRoute {
    enum class Kind { Plugin, Application } kind = Kind::Application;
    std::string plugin;  // Plugin only: the text between "plugin:" and the first '|'
    std::string command; // Plugin: the text after that '|'; Application: the whole name
};

// The route of an admitted call; a refused one is an error carrying the text the page receives.
lib::Result<CommandRoute> admit(const Authority& authority, std::string_view name,
                                std::string_view window_label, std::string_view webview_label,
                                const PageOrigin& origin);

std::string not_allowed_message(std::string_view name); // "Command <name> not allowed by ACL"
std::string not_found_message(std::string_view name);   // "Command <name> not found"

// The framework's own scheme and origin for embedded files.
inline constexpr std::string_view local_scheme = "tela";
inline constexpr std::string_view local_origin = "tela://localhost";

// True for a URL served from the framework's own origin.
bool is_local_url(std::string_view url);

// The calling page as the framework classifies it: `reported` is the URL the page's document
// gives with the call, `committed` the URL the web view last committed. A call counts as local
// only when both are local, so that a message racing a navigation never gains local rights.
PageOrigin classify_page(std::string_view reported, std::string_view committed);

} // namespace tela
