#pragma once
// Shortcuts that start a program: in the user's application menu and on the desktop, with the
// program's icon where the desktop looks for icons; and the entry that starts a program at log-in.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

struct Shortcut {
    std::string name; // shown to the user
    std::filesystem::path target;
    std::filesystem::path working_folder;
    // Groups the program's windows under the shortcut, and names the program's icon.
    std::string app_id;
};

// The application menu's own folder (the start menu's programs folder); none without a home.
std::optional<std::filesystem::path> menu_folder();

// The user's desktop folder; none without a home.
std::optional<std::filesystem::path> desktop_folder();

// The file of the shortcut called `name` in `folder`.
std::filesystem::path shortcut_file(const std::filesystem::path& folder, std::string_view name);

// Writes the shortcut file, replacing one of that name; the folder must exist.
lib::Status write_shortcut(const std::filesystem::path& file, const Shortcut& shortcut);

// The program that the shortcut starts; none when the file is missing or not a shortcut.
std::optional<std::filesystem::path> shortcut_target(const std::filesystem::path& file);

// Points the shortcut at `target`, keeping the rest of it.
lib::Status retarget_shortcut(const std::filesystem::path& file,
                              const std::filesystem::path& target);

// Installs the program's icon of `size` pixels (a PNG image) where the desktop finds it by
// `app_id`; and removes every size of it again.
lib::Status install_icon(std::string_view app_id, unsigned size, std::string_view png);
void remove_icons(std::string_view app_id);

// The file of the entry that starts the program called `name` at log-in; none without a home.
std::optional<std::filesystem::path> autostart_file(std::string_view name);

} // namespace platform
