#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace lib {

// The whole stream decompressed (in 4,096-byte steps), or none when it is not a valid stream:
// truncated, corrupt, followed by other bytes, or decoding to more than max_size bytes.
std::optional<std::string>
brotli_decompress(std::string_view stream,
                  std::size_t max_size = std::numeric_limits<std::size_t>::max());

// Used at build time, and so only in cv_lib_compress: the programs never link the encoder.
std::string brotli_compress(std::string_view data, int quality = 11, int window_bits = 22);

} // namespace lib
