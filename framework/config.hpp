#pragma once
// The application configuration a program hands to the framework. Optional members that are
// absent are distinct from present and empty.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"

namespace tela {

// Where a window's web view starts: a path of the embedded files, or an external URL.
struct WindowContent {
    enum class Kind { App, External } kind = Kind::App;
    std::string value = "index.html"; // the path (App) or the URL text (External)
};

struct WindowConfig {
    std::string label = "main";
    WindowContent url;
    std::string title = "tela";
    double width = 800.0, height = 600.0;
    std::optional<double> x, y;
    std::optional<double> min_width, min_height, max_width, max_height;
    bool center = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool shadow = true;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool create = true;
    bool transparent = false;
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool content_protected = false;
    bool visible_on_all_workspaces = false;
    bool drag_drop_enabled = true;
    bool browser_accelerator_keys = true;
    bool zoom_hotkeys_enabled = false;
    bool general_autofill_enabled = true;
    bool javascript_disabled = false;
    bool incognito = false;
    bool use_https_scheme = false;
    bool browser_extensions_enabled = false;
    // The web view never leaves the page it opens with: every navigation elsewhere is refused,
    // whoever asks for it (a link, a script, something dropped onto the window).
    bool stays_on_start_page = false;
    std::optional<std::string> user_agent;
    std::optional<std::string> additional_browser_args;
    std::optional<std::string> data_directory;
};

struct SecurityConfig {
    std::optional<std::string> csp;
    std::optional<std::string> dev_csp;
    bool freeze_prototype = false;
    bool dangerous_disable_asset_csp_modification = false;
    bool asset_protocol_enabled = false;
    std::vector<std::string> asset_protocol_scope;
    std::string pattern = "brownfield";
    std::vector<std::string> capabilities;
    std::optional<std::map<std::string, std::string>> headers;
};

struct AppSection {
    std::vector<WindowConfig> windows;
    SecurityConfig security;
    std::optional<lib::Json> tray_icon;
    bool with_global_page_api = false; // puts the page API object into every page
    bool macos_private_api = false;
    bool enable_gtk_app_id = false;
};

struct BuildSection {
    std::optional<std::string> frontend_dist; // a folder
    std::optional<std::string> dev_url;
    std::optional<std::string> before_dev_command;
    std::optional<std::string> before_build_command;
    std::optional<std::string> before_bundle_command;
    std::optional<std::vector<std::string>> features;
    std::optional<std::string> runner;
    std::vector<std::string> additional_watch_folders;
};

struct Config {
    std::optional<std::string> product_name;
    std::optional<std::string> version;
    std::string identifier; // names the data folder under the local application-data folder
    std::optional<std::string> main_binary_name;
    std::optional<std::string> schema;
    AppSection app;
    BuildSection build;
    // Packaging settings, read only by the packaging step; absent keys are absent values.
    lib::OrderedJson bundle = lib::OrderedJson::object();
    // Plug-in name -> its settings.
    std::map<std::string, lib::Json> plugins;
};

} // namespace tela
