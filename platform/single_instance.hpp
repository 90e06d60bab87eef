#pragma once
// One running instance of a program per user: the first launch claims the instance by its name;
// a later launch of the same user finds the holder and hands it a message.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

// Receives one message of a later launch; true tells that launch the message was taken.
using InstanceMessageHandler = std::function<bool(std::string message)>;

// Held by the first instance; dropping it stops listening and gives the instance up.
class InstanceClaim {
public:
    InstanceClaim(InstanceClaim&&) noexcept;
    InstanceClaim& operator=(InstanceClaim&&) noexcept;
    ~InstanceClaim(); // never from inside the handler

    // Takes the messages of later launches run by this user, on a thread of the claim's own, and
    // gives each to `handler` whole. A message longer than `max_size` bytes, or a launch silent
    // for `timeout` before it has sent all of it, is dropped. Until this is called, later
    // launches wait.
    lib::Status listen(std::size_t max_size, std::chrono::milliseconds timeout,
                       InstanceMessageHandler handler);

    struct State;

private:
    explicit InstanceClaim(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
    friend lib::Result<std::optional<InstanceClaim>> claim_instance(std::string_view);
};

// Claims the instance called `name` for this process; none when another process holds it. The
// error tells why no claim could be made at all (e.g. the place for it belongs to another user).
lib::Result<std::optional<InstanceClaim>> claim_instance(std::string_view name);

// Hands `message` to the process holding the instance `name`, when it runs as this user: tries
// to reach it `tries` times, `interval` apart, then waits up to `timeout` until it has taken the
// message.
lib::Status hand_over(std::string_view name, std::string_view message, int tries,
                      std::chrono::milliseconds interval, std::chrono::milliseconds timeout);

} // namespace platform
