#pragma once
// The running program and starting it again.

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace platform {

// The full path of the running program.
lib::Result<std::filesystem::path> self_executable();

// Starts `program` as a new process with `argv` (argv[0] is the name it sees) and the current
// environment and folder; it is not waited for.
lib::Status relaunch(const std::filesystem::path& program, const std::vector<std::string>& argv);

} // namespace platform
