#pragma once
// The text of desktop entries (the freedesktop.org format used for menu entries, desktop
// launchers, URL handlers and autostart entries) and the per-user XDG folders they live in.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// $<variable> when it names a folder (folder_env), else $HOME/<fallback>; none without either.
std::optional<std::filesystem::path> xdg_dir(const char* variable, const char* fallback);

// The text without the blanks around it (a carriage return at the end counts as one).
std::string_view trim(std::string_view s);

// One argument of an Exec line: in double quotes, with '"', '`', '$' and '\' escaped, '%' doubled.
std::string exec_argument(std::string_view argument);

// A value of type string: "\", line feed, tab and carriage return escaped.
std::string string_value(std::string_view text);

// The words of an Exec value as read from the file (string escapes undone, quoting undone,
// "%%" made "%", other field codes dropped); none when its quoting is broken.
std::optional<std::vector<std::string>> exec_words(std::string_view value);

// The value of `key` in the [Desktop Entry] group, as written in the file; none when absent.
std::optional<std::string> entry_value(std::string_view text, std::string_view key);

// The text's lines, without their line feeds; a last line feed ends the last line.
std::vector<std::string_view> lines_of(std::string_view text);

// Where a group missing from the text is added.
enum class NewGroup { first, last };

// `text` with the line of `key` in [<group>] set to `value` (already escaped); later lines of the
// same key in that group are dropped, every other line kept. A missing key is added after the
// group's last key, before the blank lines that end it; a missing group is added with it, first
// in the text or last (after a blank line).
std::string with_group_value(std::string_view text, std::string_view group, std::string_view key,
                             std::string_view value, NewGroup where);

// with_group_value on the [Desktop Entry] group, which goes first when missing.
std::string with_entry_value(std::string_view text, std::string_view key, std::string_view value);

// The desktop folder named in the text of user-dirs.dirs ("$HOME/..." or an absolute path);
// $HOME/Desktop when it names none.
std::filesystem::path desktop_folder_from(std::string_view user_dirs,
                                          const std::filesystem::path& home);

} // namespace platform::desktop
