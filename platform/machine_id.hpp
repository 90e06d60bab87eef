#pragma once
// The machine's identifier: the one the system gave this installation of itself.

#include <optional>
#include <string>

namespace platform {

// As raw text, as the system keeps it (not trimmed); none when it cannot be read.
std::optional<std::string> machine_id();

} // namespace platform
