#pragma once
// What a later launch sends to the running instance: its working directory and arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tela {

struct InstanceMessage {
    std::string cwd;
    std::vector<std::string> argv;
};

// Longest message the running instance reads.
inline constexpr std::size_t instance_message_limit = 1u << 20;

// Count-prefixed byte strings (32-bit little-endian lengths): the directory, then each argument.
std::string encode_instance_message(const InstanceMessage& message);
// None for bytes that are not exactly one encoded message.
std::optional<InstanceMessage> decode_instance_message(std::string_view bytes);

} // namespace tela
