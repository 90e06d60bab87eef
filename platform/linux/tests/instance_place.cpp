/*
 * Gives instance tests their own runtime folder and a way to keep a reply: OwnInstancePlace points
 * XDG_RUNTIME_DIR at a per-process temporary folder and removes both afterwards, and
 * claim_keeping_reply claims an instance whose listener hands the reply it gets to a promise.
 */
#include "platform/tests/instance_place.hpp"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform::test_support {

// The instances live in XDG_RUNTIME_DIR.
OwnInstancePlace::OwnInstancePlace()
    : folder_(std::filesystem::temp_directory_path() /
              ("instance-test-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
}

OwnInstancePlace::~OwnInstancePlace() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    ::unsetenv("XDG_RUNTIME_DIR");
}

std::optional<InstanceClaim> claim_keeping_reply(std::string_view name,
                                                 std::promise<InstanceReply>& reply) {
    auto claim = claim_instance(name);
    // No claim, an empty claim or a listener that fails to start all give std::nullopt.
    if (!claim || !*claim ||
        !(*claim)->listen(
            16, std::chrono::milliseconds(5000),
            [&reply](std::string, InstanceReply r) { reply.set_value(std::move(r)); }))
        return std::nullopt;
    return std::move(*claim);
}

} // namespace platform::test_support
