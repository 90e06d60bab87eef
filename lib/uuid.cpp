/*
 * Turns 16 bytes from the system's random source into a version-4 UUID, fixing the version and
 * variant bits and writing each byte as two hex digits.
 */
#include "lib/uuid.hpp"

#include "lib/fatal.hpp"
#include "lib/os.hpp"

namespace lib {

std::string uuid_v4_text(std::array<std::uint8_t, 16> random_bytes) {
    // Byte 6 of 0xAB becomes 0x4B, and byte 8 of 0xFF becomes 0xBF.
    random_bytes[6] = static_cast<std::uint8_t>((random_bytes[6] & 0x0F) | 0x40);
    random_bytes[8] = static_cast<std::uint8_t>((random_bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (const auto b : random_bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::string uuid_v4() {
    std::array<std::uint8_t, 16> bytes{};
    if (auto drawn = os::random_bytes(bytes); !drawn)
        fatal("unable to read the system's random source: " + drawn.error().message);
    return uuid_v4_text(bytes);
}

} // namespace lib
