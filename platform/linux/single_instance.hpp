#pragma once
// Where a user's instance lives here: a lock file, held by the first instance, and the Unix socket
// it listens on, both named after the instance, in the user's runtime folder.

#include <filesystem>
#include <string_view>

#include "lib/result.hpp"
#include "platform/private_folder.hpp"

namespace platform {

struct InstancePlace {
    PrivateFolder folder; // "lock" and "socket" lead into it while it is held
    std::filesystem::path lock;
    std::filesystem::path socket;
};

// "<name>.lock" and "<name>.sock" in private_runtime_folder(name). Error: no such folder could be
// had.
lib::Result<InstancePlace> instance_place(std::string_view name);

} // namespace platform
