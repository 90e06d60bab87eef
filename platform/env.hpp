#pragma once
// Environment variables and the folders they name.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The variable's value; none when it is not set (a set, empty value is returned as it is).
std::optional<std::string> env(const char* name);

// The local application-data folder: LOCALAPPDATA when set, else XDG_DATA_HOME, else
// $HOME/.local/share; none when none of them is set. Used unchanged, never created.
std::optional<std::filesystem::path> local_app_data();

// The roaming application-data folder (per-user settings): XDG_CONFIG_HOME when set, else
// $HOME/.config; none when neither is set.
std::optional<std::filesystem::path> roaming_app_data();

// The temporary-files folder: TEMP when set, else TMPDIR, else /tmp.
std::filesystem::path temp_dir();

} // namespace platform
