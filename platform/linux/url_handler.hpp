#pragma once
// A URL handler here: a desktop entry with MimeType=x-scheme-handler/<scheme> in
// $XDG_DATA_HOME/applications, made the default in $XDG_CONFIG_HOME/mimeapps.list.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::desktop {

// The desktop entry's file name: "<app_id>-<scheme>-handler.desktop".
std::string url_handler_file_name(std::string_view app_id, std::string_view scheme);

// The entry's text: Exec is the program, quoted, then %u.
std::string url_handler_entry(std::string_view app_name, std::string_view scheme,
                              const std::filesystem::path& program);

// `existing` (the text of mimeapps.list, possibly empty) with `desktop_file` as the default of
// `mime_type` under [Default Applications]; every other line is kept as it was.
std::string mimeapps_with_default(std::string_view existing, std::string_view mime_type,
                                  std::string_view desktop_file);

// `existing` without the default of `mime_type` under [Default Applications] when that default is
// `desktop_file`; every other line is kept as it was.
std::string mimeapps_without_default(std::string_view existing, std::string_view mime_type,
                                     std::string_view desktop_file);

} // namespace platform::desktop
