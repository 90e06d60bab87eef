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

// The running instance's answer to one later launch, from any thread. Copies share it; the first
// answer counts. The launch learns that nobody took its message when the last copy goes
// unanswered, or when the claim is given up first.
class InstanceReply {
public:
    struct Connection;
    explicit InstanceReply(std::shared_ptr<Connection> connection);

    // Tells the launch that its message was taken: it is handed over.
    void taken();

private:
    std::shared_ptr<Connection> connection_;
};

// Receives one message of a later launch, and what answers it.
using InstanceMessageHandler = std::function<void(std::string message, InstanceReply reply)>;

// Held by the first instance; dropping it stops listening, gives the instance up and only then
// tells the launches not yet answered that nobody took their message.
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
// to reach it `tries` times, `interval` apart, then waits up to `timeout` until it has answered.
// Ok only when it took the message.
lib::Status hand_over(std::string_view name, std::string_view message, int tries,
                      std::chrono::milliseconds interval, std::chrono::milliseconds timeout);

// What a launch of the program comes to: the instance, or its message in the running one's hands.
struct InstanceLaunch {
    std::optional<InstanceClaim> claim; // this launch holds the instance
    bool handed_over = false;           // otherwise: whether the holder took the message
};

// Claims the instance `name`, else hands `message` to its holder as hand_over does. A holder
// that does not take it may be on its way out: the launch then claims again, hands over again,
// and so on, `interval` apart, until `timeout` has passed since the start. Neither claimed nor
// handed over once the time is up. The error is claim_instance's.
lib::Result<InstanceLaunch> claim_or_hand_over(std::string_view name, std::string_view message,
                                               int tries, std::chrono::milliseconds interval,
                                               std::chrono::milliseconds timeout);

} // namespace platform
