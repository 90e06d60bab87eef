#pragma once
// Where the machine's facts are read from: their own paths, or the same paths under the folder
// that a test named (platform/testing.hpp).

#include <filesystem>

namespace platform::detail {

// `path` (absolute) as it is to be read.
std::filesystem::path machine_fact(const std::filesystem::path& path);

} // namespace platform::detail
