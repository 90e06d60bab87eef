#pragma once
// The running processes of a program file, found and closed before the file is replaced or
// removed. Only processes that this user may see are found.

#include <chrono>
#include <filesystem>

#include "lib/result.hpp"

namespace platform {

enum class ProgramUse {
    unused,
    in_use,
    in_use_without_rights, // at least one of them may not be closed by this user
};

// Whether processes run the program file (an earlier copy of it that was since replaced at the
// same path counts too).
ProgramUse program_use(const std::filesystem::path& program);

// Asks every process running the program to end, gives them `grace` to do so, then ends the rest
// at once and returns when all of them are gone. Processes that may not be closed make it fail.
lib::Status close_program(const std::filesystem::path& program, std::chrono::milliseconds grace);

} // namespace platform
