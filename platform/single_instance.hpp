#pragma once
// The instance socket: the first launch holds a lock and listens on a Unix socket named after the
// application; a later launch connects and hands over a message.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

struct InstancePaths {
    std::filesystem::path lock;
    std::filesystem::path socket;
};

// "<name>.lock" and "<name>.sock" in XDG_RUNTIME_DIR when set, else in this user's private
// folder "<name>" of /tmp (see private_folder_in). Error: that folder is refused.
lib::Result<InstancePaths> instance_paths(std::string_view name);

// Held by the first instance.
struct InstanceClaim {
    int lock_fd = -1;
    int listen_fd = -1; // listening, non-blocking, close-on-exec
    std::filesystem::path socket;
};

// Takes the claim (replacing a stale socket) or gives none when another process holds it.
lib::Result<std::optional<InstanceClaim>> claim_instance(const InstancePaths& paths);

// Closes the socket, removes its file and drops the lock.
void release_instance(InstanceClaim& claim);

// True when the process at the other end of the connected socket runs as this user.
bool peer_is_same_user(int fd);

// Connects (`tries` attempts `interval` apart), checks that the listener runs as this user,
// sends `message` and waits up to `timeout` for the one-byte acknowledgement.
lib::Status hand_over(const std::filesystem::path& socket, std::string_view message, int tries,
                      std::chrono::milliseconds interval, std::chrono::milliseconds timeout);

} // namespace platform
