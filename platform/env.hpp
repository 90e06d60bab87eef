#pragma once
// Environment variables and the folders they name.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The variable's value; none when it is not set (a set, empty value is returned as it is).
std::optional<std::string> env(const char* name);

// The folder a variable names; none when it is unset, empty or not an absolute path, as the XDG
// Base Directory rules have it for their variables.
std::optional<std::filesystem::path> folder_env(const char* name);

// The local application-data folder: this user's data that stays on this machine. None when it is
// not known. Used unchanged, never created.
std::optional<std::filesystem::path> local_app_data();

// The roaming application-data folder (this user's settings); none when it is not known.
std::optional<std::filesystem::path> roaming_app_data();

// The temporary-files folder, shared by the users of the machine.
std::filesystem::path temp_dir();

} // namespace platform
