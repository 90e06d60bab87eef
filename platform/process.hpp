#pragma once
// Child processes. A started program gets this process's standard handles and no other of its
// open files, whoever in this process opened them and however.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace platform {

// Runs the program (a bare name is looked up in PATH) with the arguments, standard handles
// inherited, and waits for it without a limit. The exit code, or an error when it could not be
// started or did not exit normally.
lib::Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& args);

// How run_and_wait keeps a child in bounds.
struct ChildBounds {
    // Its standard output goes to a new file made here as write_new_file makes one (mode 0600).
    std::optional<std::filesystem::path> output;
    // It can make no file larger than this: a write past it fails.
    std::optional<std::uint64_t> max_file_size;
    // It ends when the thread that started it ends (with this process too), so it never
    // outlives its caller.
    bool ends_with_caller = false;
};

// As above, within `bounds`.
lib::Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& args,
                              const ChildBounds& bounds);

// Starts the program so that it outlives this process, and does not wait for it.
lib::Status start_detached(const std::string& program, const std::vector<std::string>& args);

// Starts the program and returns at once; a background thread waits for its end, so that nothing
// of it stays behind. The error tells only that it could not be started.
lib::Status start_reaped(const std::string& program, const std::vector<std::string>& args);

// The full path of the running program.
lib::Result<std::filesystem::path> current_exe();

} // namespace platform
