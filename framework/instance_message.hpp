#pragma once
// What a later launch sends to the running instance: its working directory and arguments, and
// the token it got from the desktop for bringing a window forward.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tela {

struct InstanceMessage {
    std::string cwd;
    std::vector<std::string> argv;
    std::optional<std::string> activation_token;
};

// Longest message the running instance reads.
inline constexpr std::size_t instance_message_limit = 1u << 20;

// Count-prefixed byte strings (32-bit little-endian lengths): the directory, then each argument,
// then the token when there is one. A message without a token is what launches sent before
// there were tokens.
std::string encode_instance_message(const InstanceMessage& message);
// None for bytes that are not exactly one encoded message.
std::optional<InstanceMessage> decode_instance_message(std::string_view bytes);

} // namespace tela
