#pragma once
// The version a program file carries (its product version), read from the file without running
// or loading it.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The version bytes as the program's build wrote them (not decoded, not trimmed); none when the
// path is not a regular file (links followed), carries no version, or cannot be read. Reads a
// bounded number of bytes and never waits on the file.
std::optional<std::string> program_version(const std::filesystem::path& program);

} // namespace platform
