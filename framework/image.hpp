#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace tela {

// Pixels as red, green, blue, alpha; rows top to bottom.
struct Image {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// A PNG file's pixels; images without alpha come out opaque. The error says why the bytes are
// not a PNG the decoder can read (interlaced pictures are not).
lib::Result<Image> decode_png(std::string_view png);

} // namespace tela
