// The framework's core command groups. Each table lists the group's commands in catalogue order
// and its default set in the order the set stores it.

#include <array>
#include <string_view>

#include "framework/catalogue.hpp"

namespace tela {
namespace {

using namespace std::string_view_literals;

// Names the nine other groups' default sets, so each entry must match a group name in core_groups.
// The sv literals make std::array deduce std::string_view elements, which GroupTable's spans take;
// plain literals would deduce const char*.
constexpr std::array core_default{
    "core:path:default"sv,      "core:event:default"sv, "core:window:default"sv,
    "core:webview:default"sv,   "core:app:default"sv,   "core:image:default"sv,
    "core:resources:default"sv, "core:menu:default"sv,  "core:tray:default"sv,
};

// Alphabetical, which is the catalogue order of the allow- permissions. Each command yields
// "allow-" and "deny-" with '_' turned into '-', so "supports_multiple_windows" gives
// "allow-supports-multiple-windows".
constexpr std::array app_commands{
    "app_hide"sv,
    "app_show"sv,
    "bundle_type"sv,
    "default_window_icon"sv,
    "exit"sv,
    "fetch_data_store_identifiers"sv,
    "fetch_profile_identifiers"sv,
    "identifier"sv,
    "name"sv,
    "register_listener"sv,
    "remove_data_store"sv,
    "remove_listener"sv,
    "remove_profile"sv,
    "set_app_theme"sv,
    "set_dock_visibility"sv,
    "supports_multiple_windows"sv,
    "toolkit_version"sv,
    "version"sv,
};
// manifest_from_table copies these strings as written and never checks them against the commands,
// so renaming a command means updating its entry here by the naming rule. name, version,
// identifier and toolkit-version match the app commands that builtin_command answers directly.
constexpr std::array app_default{
    "allow-version"sv,         "allow-name"sv,
    "allow-toolkit-version"sv, "allow-identifier"sv,
    "allow-bundle-type"sv,     "allow-register-listener"sv,
    "allow-remove-listener"sv, "allow-supports-multiple-windows"sv,
};

constexpr std::array event_commands{"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};
// Allows all four event commands.
constexpr std::array event_default{
    "allow-listen"sv,
    "allow-unlisten"sv,
    "allow-emit"sv,
    "allow-emit-to"sv,
};

constexpr std::array image_commands{"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};
// All five image commands, in an order of their own, which is the order stored.
constexpr std::array image_default{
    "allow-new"sv, "allow-from-bytes"sv, "allow-from-path"sv, "allow-rgba"sv, "allow-size"sv,
};

constexpr std::array menu_commands{
    "append"sv,
    "create_default"sv,
    "get"sv,
    "insert"sv,
    "is_checked"sv,
    "is_enabled"sv,
    "items"sv,
    "new"sv,
    "popup"sv,
    "prepend"sv,
    "remove"sv,
    "remove_at"sv,
    "set_accelerator"sv,
    "set_as_app_menu"sv,
    "set_as_help_menu_for_nsapp"sv,
    "set_as_window_menu"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_checked"sv,
    "set_enabled"sv,
    "set_icon"sv,
    "set_text"sv,
    "text"sv,
};
// All 22 menu commands, listed in a different order from the command list.
constexpr std::array menu_default{
    "allow-new"sv,
    "allow-append"sv,
    "allow-prepend"sv,
    "allow-insert"sv,
    "allow-remove"sv,
    "allow-remove-at"sv,
    "allow-items"sv,
    "allow-get"sv,
    "allow-popup"sv,
    "allow-create-default"sv,
    "allow-set-as-app-menu"sv,
    "allow-set-as-window-menu"sv,
    "allow-text"sv,
    "allow-set-text"sv,
    "allow-is-enabled"sv,
    "allow-set-enabled"sv,
    "allow-set-accelerator"sv,
    "allow-set-as-windows-menu-for-nsapp"sv,
    "allow-set-as-help-menu-for-nsapp"sv,
    "allow-is-checked"sv,
    "allow-set-checked"sv,
    "allow-set-icon"sv,
};

constexpr std::array path_commands{
    "basename"sv,  "dirname"sv, "extname"sv,           "is_absolute"sv,          "join"sv,
    "normalize"sv, "resolve"sv, "resolve_directory"sv, "resolve_external_bin"sv,
};
// All nine path commands.
constexpr std::array path_default{
    "allow-resolve-directory"sv,
    "allow-resolve-external-bin"sv,
    "allow-resolve"sv,
    "allow-normalize"sv,
    "allow-join"sv,
    "allow-dirname"sv,
    "allow-extname"sv,
    "allow-basename"sv,
    "allow-is-absolute"sv,
};

constexpr std::array resources_commands{"close"sv};
// The group's only command, allowed by default.
constexpr std::array resources_default{"allow-close"sv};

constexpr std::array tray_commands{
    "get_by_id"sv,
    "new"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_icon_templated"sv,
    "set_icon_with_as_template"sv,
    "set_menu"sv,
    "set_native_icon"sv,
    "set_show_menu_on_left_click"sv,
    "set_show_menu_on_right_click"sv,
    "set_temp_dir_path"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
    "show_menu"sv,
};
// All 16 tray commands.
constexpr std::array tray_default{
    "allow-new"sv,
    "allow-get-by-id"sv,
    "allow-remove-by-id"sv,
    "allow-set-icon"sv,
    "allow-set-menu"sv,
    "allow-set-tooltip"sv,
    "allow-set-title"sv,
    "allow-set-visible"sv,
    "allow-set-temp-dir-path"sv,
    "allow-set-icon-templated"sv,
    "allow-set-native-icon"sv,
    "allow-set-show-menu-on-left-click"sv,
    "allow-set-show-menu-on-right-click"sv,
    "allow-show-menu"sv,
    "allow-set-icon-as-template"sv,
    "allow-set-icon-with-as-template"sv,
};

constexpr std::array webview_commands{
    "clear_all_browsing_data"sv,
    "create_webview"sv,
    "create_webview_window"sv,
    "get_all_webviews"sv,
    "internal_toggle_devtools"sv,
    "print"sv,
    "reparent"sv,
    "set_webview_auto_resize"sv,
    "set_webview_background_color"sv,
    "set_webview_focus"sv,
    "set_webview_position"sv,
    "set_webview_size"sv,
    "set_webview_zoom"sv,
    "webview_close"sv,
    "webview_hide"sv,
    "webview_position"sv,
    "webview_show"sv,
    "webview_size"sv,
};
// Only four of the 18 webview commands; the other 14 are in no default set here.
constexpr std::array webview_default{
    "allow-get-all-webviews"sv,
    "allow-webview-position"sv,
    "allow-webview-size"sv,
    "allow-internal-toggle-devtools"sv,
};

constexpr std::array window_commands{
    "activity_name"sv,
    "available_monitors"sv,
    "center"sv,
    "close"sv,
    "create"sv,
    "current_monitor"sv,
    "cursor_position"sv,
    "destroy"sv,
    "get_all_windows"sv,
    "hide"sv,
    "inner_position"sv,
    "inner_size"sv,
    "internal_toggle_maximize"sv,
    "is_always_on_top"sv,
    "is_closable"sv,
    "is_decorated"sv,
    "is_enabled"sv,
    "is_focused"sv,
    "is_fullscreen"sv,
    "is_maximizable"sv,
    "is_maximized"sv,
    "is_minimizable"sv,
    "is_minimized"sv,
    "is_resizable"sv,
    "is_visible"sv,
    "maximize"sv,
    "minimize"sv,
    "monitor_from_point"sv,
    "outer_position"sv,
    "outer_size"sv,
    "primary_monitor"sv,
    "request_user_attention"sv,
    "scale_factor"sv,
    "scene_identifier"sv,
    "set_always_on_bottom"sv,
    "set_always_on_top"sv,
    "set_background_color"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_closable"sv,
    "set_content_protected"sv,
    "set_cursor_grab"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_cursor_visible"sv,
    "set_decorations"sv,
    "set_effects"sv,
    "set_enabled"sv,
    "set_focus"sv,
    "set_focusable"sv,
    "set_fullscreen"sv,
    "set_fullscreen_on_monitor"sv,
    "set_icon"sv,
    "set_ignore_cursor_events"sv,
    "set_max_size"sv,
    "set_maximizable"sv,
    "set_min_size"sv,
    "set_minimizable"sv,
    "set_overlay_icon"sv,
    "set_position"sv,
    "set_progress_bar"sv,
    "set_resizable"sv,
    "set_shadow"sv,
    "set_simple_fullscreen"sv,
    "set_size"sv,
    "set_size_constraints"sv,
    "set_skip_taskbar"sv,
    "set_theme"sv,
    "set_title"sv,
    "set_title_bar_style"sv,
    "set_visible_on_all_workspaces"sv,
    "show"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "theme"sv,
    "title"sv,
    "toggle_maximize"sv,
    "unmaximize"sv,
    "unminimize"sv,
};
// Mostly read-only queries, plus internal-toggle-maximize. Of the window commands builtin_command
// answers, title, is-maximized and internal-toggle-maximize are here, and start-dragging is not.
constexpr std::array window_default{
    "allow-get-all-windows"sv,    "allow-scale-factor"sv,
    "allow-inner-position"sv,     "allow-outer-position"sv,
    "allow-inner-size"sv,         "allow-outer-size"sv,
    "allow-is-fullscreen"sv,      "allow-is-minimized"sv,
    "allow-is-maximized"sv,       "allow-is-focused"sv,
    "allow-is-decorated"sv,       "allow-is-resizable"sv,
    "allow-is-maximizable"sv,     "allow-is-minimizable"sv,
    "allow-is-closable"sv,        "allow-is-visible"sv,
    "allow-is-enabled"sv,         "allow-title"sv,
    "allow-current-monitor"sv,    "allow-primary-monitor"sv,
    "allow-monitor-from-point"sv, "allow-available-monitors"sv,
    "allow-cursor-position"sv,    "allow-theme"sv,
    "allow-is-always-on-top"sv,   "allow-activity-name"sv,
    "allow-scene-identifier"sv,   "allow-internal-toggle-maximize"sv,
};

// With an empty command list, "core" gets no allow- or deny- permissions, only its default set.
constexpr std::array<std::string_view, 0> no_commands{};

// Ten groups over the arrays above, whose static storage keeps the spans valid for the whole run.
// A new group needs its arrays and an entry here, plus an entry in core_default if its defaults
// are to join "core".
constexpr std::array<GroupTable, 10> core_groups{{
    {"core", no_commands, core_default},
    {"core:app", app_commands, app_default},
    {"core:event", event_commands, event_default},
    {"core:image", image_commands, image_default},
    {"core:menu", menu_commands, menu_default},
    {"core:path", path_commands, path_default},
    {"core:resources", resources_commands, resources_default},
    {"core:tray", tray_commands, tray_default},
    {"core:webview", webview_commands, webview_default},
    {"core:window", window_commands, window_default},
}};

} // namespace

void add_core_groups(Catalogue& catalogue) {
    // insert_or_assign replaces any group of the same name already in the catalogue, so calling
    // this again rebuilds the core groups rather than failing.
    for (const GroupTable& group : core_groups)
        catalogue.insert_or_assign(std::string{group.name}, manifest_from_table(group));
}

} // namespace tela
