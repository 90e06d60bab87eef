#pragma once
// Running a program to its end for its exit code.

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace platform {

class ExclusiveLock;

// Starts the program at exactly `program` (never looked up in a search path) with `args`, this
// process's environment, working folder and standard handles (and no other descriptor of this
// process), and waits for it without a limit.
// The exit code; a process that the system ended (a crash, a kill) gives a code above 128, as a
// shell reports it. The error is the system's text for why it could not be started or awaited,
// e.g. "Permission denied (os error 13)".
lib::Result<int> run_to_exit(const std::filesystem::path& program,
                             const std::vector<std::string>& args);

// As above; the program holds `lock` too for as long as it runs, so that the lock outlasts this
// process when it ends (or is killed) first. The program takes it up with
// inherited_exclusive_lock; the programs it starts in turn get it only when it hands it on so.
lib::Result<int> run_to_exit(const std::filesystem::path& program,
                             const std::vector<std::string>& args, const ExclusiveLock& lock);

} // namespace platform
