#pragma once
// The version block a program file carries (its product name and version, as a Windows program's
// version resource holds them), read from the file without running or loading it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value called `name` in the block ("CompanyName", "ProductName", "FileDescription",
// "FileVersion", "ProductVersion"), as the program's build wrote it (not decoded, not trimmed);
// none when the path is not a regular file (links followed), carries no such value, or cannot be
// read. Reads a bounded number of bytes and never waits on the file.
std::optional<std::string> program_version_value(const std::filesystem::path& program,
                                                 std::string_view name);

// Its "ProductVersion".
std::optional<std::string> program_version(const std::filesystem::path& program);

} // namespace platform
