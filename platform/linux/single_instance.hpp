#pragma once
// Where a user's instance lives here: a lock file, held by the first instance, and the Unix socket
// it listens on, both named after the instance.

#include <filesystem>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

struct InstancePaths {
    std::filesystem::path lock;
    std::filesystem::path socket;
};

// "<name>.lock" and "<name>.sock" in XDG_RUNTIME_DIR when set, else in this user's private
// folder "<name>" of /tmp, or its way around when another user took that name (see
// private_folder_for). Error: no such folder could be had.
lib::Result<InstancePaths> instance_paths(std::string_view name);

} // namespace platform
