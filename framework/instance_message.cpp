/*
 * Writes and reads the byte form of an InstanceMessage, which a later launch sends to the running
 * instance. The encoder writes the argument count, then the directory, each argument and the token
 * when there is one, each as a little-endian 32-bit length followed by its bytes. The decoder
 * reads them back in that order and gives nothing unless the bytes hold exactly one message. For
 * example, cwd "/a", argv {"x"} and no token make 4 + 4 + 2 + 4 + 1 = 15 bytes.
 */
#include "framework/instance_message.hpp"

#include <cstdint>

namespace tela {

namespace {

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// On too few bytes it returns false and leaves `in` where it was.
bool take_u32(std::string_view& in, std::uint32_t& v) {
    if (in.size() < 4)
        return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

// The length is checked against what remains, so a declared size past the end fails instead of
// reading beyond it.
bool take_string(std::string_view& in, std::string& out) {
    std::uint32_t size = 0;
    if (!take_u32(in, size) || in.size() < size)
        return false;
    out.assign(in.substr(0, size));
    in.remove_prefix(size);
    return true;
}

} // namespace

std::string encode_instance_message(const InstanceMessage& message) {
    std::string out;
    // The count comes before the directory, so the decoder knows how many arguments follow it.
    put_u32(out, static_cast<std::uint32_t>(message.argv.size()));
    put_u32(out, static_cast<std::uint32_t>(message.cwd.size()));
    out += message.cwd;
    for (const std::string& arg : message.argv) {
        put_u32(out, static_cast<std::uint32_t>(arg.size()));
        out += arg;
    }
    // A message without a token simply ends after the last argument.
    if (message.activation_token) {
        put_u32(out, static_cast<std::uint32_t>(message.activation_token->size()));
        out += *message.activation_token;
    }
    return out;
}

std::optional<InstanceMessage> decode_instance_message(std::string_view bytes) {
    InstanceMessage message;
    std::uint32_t count = 0;
    if (!take_u32(bytes, count) || !take_string(bytes, message.cwd))
        return std::nullopt;
    // Each argument takes at least its 4-byte length.
    if (count > bytes.size() / 4)
        return std::nullopt;
    // The count check above keeps a forged count from sizing a huge vector before any argument is
    // read.
    message.argv.resize(count);
    for (std::string& arg : message.argv)
        if (!take_string(bytes, arg))
            return std::nullopt;
    // Any bytes left after the arguments must form exactly one token string; anything after that
    // fails the whole message.
    if (!bytes.empty() && !take_string(bytes, message.activation_token.emplace()))
        return std::nullopt;
    if (!bytes.empty())
        return std::nullopt;
    return message;
}

} // namespace tela
