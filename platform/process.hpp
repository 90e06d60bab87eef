#pragma once
// Child processes.

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace platform {

// Runs the program (a bare name is looked up in PATH) with the arguments, standard handles
// inherited, and waits for it without a limit. The exit code, or an error when it could not be
// started or did not exit normally.
lib::Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& args);

// Starts the program in a new session (it outlives this process) and does not wait for it.
lib::Status start_detached(const std::string& program, const std::vector<std::string>& args);

// Starts the program and returns at once; a background thread waits for it so that it leaves
// no zombie. The error tells only that it could not be started.
lib::Status start_reaped(const std::string& program, const std::vector<std::string>& args);

// The full path of the running program.
lib::Result<std::filesystem::path> current_exe();

} // namespace platform
