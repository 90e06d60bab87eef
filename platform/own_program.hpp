#pragma once
// The program file that this process runs.

#include <filesystem>
#include <string>

#include "lib/result.hpp"

namespace platform {

// Its bytes, read from the file the process was started from, whatever the name or path it was
// started by, and even when that name is gone since.
lib::Result<std::string> read_own_program();

// True when `path` leads to that very file (links followed).
bool is_own_program(const std::filesystem::path& path);

} // namespace platform
