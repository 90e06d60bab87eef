#pragma once
// Random version-4 UUIDs, written as 32 lower-case hex digits without hyphens.

#include <array>
#include <cstdint>
#include <string>

namespace lib {

// Sets the version and variant bits of 16 random bytes and writes them out.
std::string uuid_v4_text(std::array<std::uint8_t, 16> random_bytes);

// Draws 16 bytes from the operating system's random source.
std::string uuid_v4();

} // namespace lib
