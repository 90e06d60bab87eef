/*
 * Lists the commands that the framework's default set lets local pages call, grouped by key
 * prefix, and flattens them into full keys so tests can compare them with what the catalogue
 * resolves. The grouped table is the only source. core_default_keys rebuilds the flat list from it
 * on each call, so a command added to or removed from the table changes both forms together.
 */
#pragma once
// The commands of the framework's default set ("core:default"), as its catalogue must resolve
// them: the keys local pages in a program's window may call.

#include <string>
#include <utility>
#include <vector>

namespace tela::testing {

// Per key prefix, in key order.
inline const std::vector<std::pair<std::string, std::vector<std::string>>> core_default_commands{
    {"plugin:app|",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "toolkit_version", "version"}},
    {"plugin:event|", {"emit", "emit_to", "listen", "unlisten"}},
    {"plugin:image|", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"plugin:menu|",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"plugin:path|",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory", "resolve_external_bin"}},
    {"plugin:resources|", {"close"}},
    {"plugin:tray|",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_templated",
      "set_icon_with_as_template", "set_menu", "set_native_icon", "set_show_menu_on_left_click",
      "set_show_menu_on_right_click", "set_temp_dir_path", "set_title", "set_tooltip",
      "set_visible", "show_menu"}},
    {"plugin:webview|",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"plugin:window|",
     {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
      "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
      "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
      "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
      "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
      "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
      "scale_factor",       "scene_identifier",   "theme",           "title"}},
};

// The 97 keys in byte order.
inline std::vector<std::string> core_default_keys() {
    // Each key is the prefix, with its trailing bar, followed by the command: "plugin:event|" and
    // "emit" give "plugin:event|emit".
    std::vector<std::string> keys;
    // The loop keeps table order. The result is in byte order only while the prefixes and each
    // command list stay sorted. Since every prefix differs from the others before its bar, sorting
    // the prefixes and the commands separately is enough.
    for (const auto& [prefix, commands] : core_default_commands)
        for (const std::string& command : commands)
            keys.push_back(prefix + command);
    // A new vector is built on each call, and the table is never changed.
    return keys;
}

} // namespace tela::testing
