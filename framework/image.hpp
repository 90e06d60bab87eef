#pragma once

#include <cstdint>
#include <vector>

namespace tela {

// Pixels as red, green, blue, alpha; rows top to bottom.
struct Image {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace tela
