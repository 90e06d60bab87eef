/*
 * Declares the 32-byte SHA-256 digest of a byte string.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lib {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

} // namespace lib
