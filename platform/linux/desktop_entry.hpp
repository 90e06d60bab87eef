#pragma once
// The text of desktop entries (the freedesktop.org format used for menu entries, desktop
// launchers, URL handlers and autostart entries) and the per-user XDG folders they live in.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// $<variable> when set and not empty, else $HOME/<fallback>; none without either.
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

// `text` with the line of `key` in [Desktop Entry] set to `value` (already escaped); every other
// line kept. A missing key is added at the end of the group.
std::string with_entry_value(std::string_view text, std::string_view key, std::string_view value);

// The desktop folder named in the text of user-dirs.dirs ("$HOME/..." or an absolute path);
// $HOME/Desktop when it names none.
std::filesystem::path desktop_folder_from(std::string_view user_dirs,
                                          const std::filesystem::path& home);

} // namespace platform::desktop
