#pragma once
// Keeps the instances a test claims apart from those of the user's real session.

#include <filesystem>
#include <future>
#include <optional>
#include <string_view>

#include "platform/single_instance.hpp"

namespace platform::test_support {

// While it lives, instances are claimed in a fresh folder of its own, removed when it goes.
class OwnInstancePlace {
public:
    OwnInstancePlace();
    ~OwnInstancePlace();
    OwnInstancePlace(const OwnInstancePlace&) = delete;
    OwnInstancePlace& operator=(const OwnInstancePlace&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// The instance `name` claimed and listening: the reply to the first launch that reaches it goes
// to `reply`, unanswered. None when it could not be claimed.
std::optional<InstanceClaim> claim_keeping_reply(std::string_view name,
                                                 std::promise<InstanceReply>& reply);

} // namespace platform::test_support
