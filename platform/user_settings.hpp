#pragma once
// Per-user settings that outlive the programs, such as what a setup records about an install:
// named groups of named text values. A group is written whole and replaces the old one at once,
// so a reader sees the old group or the new one, never a mix.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.hpp"
#include "platform/restore_point.hpp"

namespace platform {

// Values in the order written; the name "" is the group's default value.
using SettingValues = std::vector<std::pair<std::string, std::string>>;

// A group is named by plain names joined by "/" ("Corvanil/Corvanil"); an empty part, "." or
// ".." makes the name invalid, and every operation refuses it.

// The group's values; none when it does not exist, cannot be read or the name is invalid.
std::optional<SettingValues> read_settings(std::string_view group);

// Replaces the group with `values`.
lib::Status write_settings(std::string_view group, const SettingValues& values);

// Removes the group, with what killed writes of it left; a group that does not exist is no
// error.
lib::Status remove_settings(std::string_view group);

// The group as it stands, kept to be put back: whatever a write or removal of it changes.
lib::Result<RestorePoint> save_settings(std::string_view group);

// The value named `name`, if there is one.
std::optional<std::string> setting_value(const SettingValues& values, std::string_view name);

// Sets the value named `name`, keeping the others and their order (a new name goes last).
void set_setting_value(SettingValues& values, std::string_view name, std::string value);

} // namespace platform
