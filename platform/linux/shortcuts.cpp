// Shortcuts are desktop entries: in $XDG_DATA_HOME/applications (a folder there is a submenu
// folder) and in the desktop folder that user-dirs.dirs names. Icons go to the hicolor theme.
#include "platform/shortcuts.hpp"

#include <sys/stat.h>

#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/linux/desktop_entry.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The limit read_regular_file gets for a desktop entry or user-dirs.dirs; a larger file reads as
// absent.
constexpr std::size_t largest_entry = 64 * 1024;

std::optional<std::string> read_entry(const fs::path& file) {
    return read_regular_file(file, largest_entry);
}

// Quoted twice: first as one Exec argument, then as a desktop string value.
std::string exec_value(const fs::path& target) {
    return desktop::string_value(desktop::exec_argument(target.string()));
}

std::optional<fs::path> hicolor() {
    auto data = desktop::xdg_dir("XDG_DATA_HOME", ".local/share");
    if (!data)
        return std::nullopt;
    return *data / "icons" / "hicolor";
}

} // namespace

std::optional<fs::path> menu_folder() {
    auto data = desktop::xdg_dir("XDG_DATA_HOME", ".local/share");
    if (!data)
        return std::nullopt;
    return *data / "applications";
}

std::optional<fs::path> desktop_folder() {
    auto home = env("HOME");
    auto config = desktop::xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!home || home->empty() || !config)
        return std::nullopt;
    // A missing or unreadable user-dirs.dirs is passed as empty text, leaving desktop_folder_from
    // with the home folder alone.
    return desktop::desktop_folder_from(read_entry(*config / "user-dirs.dirs").value_or(""), *home);
}

fs::path shortcut_file(const fs::path& folder, std::string_view name) {
    return folder / (std::string(name) + ".desktop");
}

lib::Status write_shortcut(const fs::path& file, const Shortcut& s) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    // Name, Path, Icon and StartupWMClass each pass through string_value; Exec is quoted on its
    // own in exec_value.
    text += "Name=" + desktop::string_value(s.name) + "\n";
    text += "Exec=" + exec_value(s.target) + "\n";
    text += "Path=" + desktop::string_value(s.working_folder.string()) + "\n";
    // The icon is named by app_id, the same name install_icon gives the file it writes, as
    // <app_id>.png.
    text += "Icon=" + desktop::string_value(s.app_id) + "\n";
    text += "StartupWMClass=" + desktop::string_value(s.app_id) + "\n";
    text += "Terminal=false\n";
    // Runnable, or the desktop refuses to start a launcher from the desktop folder.
    return replace_file(file, text, 0755);
}

// Gives the first word of Exec; an unreadable file, no Exec key, or an Exec that splits into no
// words gives nullopt.
std::optional<fs::path> shortcut_target(const fs::path& file) {
    auto text = read_entry(file);
    if (!text)
        return std::nullopt;
    auto exec = desktop::entry_value(*text, "Exec");
    if (!exec)
        return std::nullopt;
    auto words = desktop::exec_words(*exec);
    if (!words || words->empty())
        return std::nullopt;
    return fs::path(words->front());
}

lib::Status retarget_shortcut(const fs::path& file, const fs::path& target) {
    auto text = read_entry(file);
    if (!text)
        return lib::error("not a shortcut: " + file.string());
    struct stat st {};
    // Keeps the file's current permission bits; if stat fails it uses 0755, the mode
    // write_shortcut gives.
    unsigned mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
    // Only the Exec value changes; the rest of the entry's text is passed on to be written again.
    return replace_file(file, desktop::with_entry_value(*text, "Exec", exec_value(target)), mode);
}

lib::Status install_icon(std::string_view app_id, unsigned size, std::string_view png) {
    auto root = hicolor();
    if (!root)
        return lib::error("no home folder for the icon");
    // Size 48 gives the folder hicolor/48x48/apps.
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    const fs::path folder = *root / dimension / "apps";
    if (!create_folders(folder))
        return lib::error("cannot create " + folder.string());
    return replace_file(folder / (std::string(app_id) + ".png"), png, 0644);
}

void remove_icons(std::string_view app_id) {
    auto root = hicolor();
    if (!root)
        return;
    std::error_code ec;
    // Each entry under hicolor is taken as a size folder and its icon deleted, failures ignored;
    // if hicolor cannot be opened, ec is set and the loop does nothing.
    for (const auto& size : fs::directory_iterator(*root, ec))
        (void)delete_file(size.path() / "apps" / (std::string(app_id) + ".png"));
}

// Gives the path only; nothing is created or checked here.
std::optional<fs::path> autostart_file(std::string_view name) {
    auto config = desktop::xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!config)
        return std::nullopt;
    return *config / "autostart" / (std::string(name) + ".desktop");
}

} // namespace platform
