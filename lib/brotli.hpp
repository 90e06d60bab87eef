#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lib {

// The whole stream decompressed (in 4,096-byte steps), or none when it is not a valid stream.
std::optional<std::string> brotli_decompress(std::string_view stream);

// Used at build time.
std::string brotli_compress(std::string_view data, int quality = 11, int window_bits = 22);

} // namespace lib
