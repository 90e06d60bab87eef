// Arbitrary bytes decode or fail cleanly within the output limit; arbitrary data round-trips.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/brotli.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t limit = 16u << 20;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    if (const auto out = lib::brotli_decompress(in, limit); out && out->size() > limit)
        std::abort();

    const auto stream = lib::brotli_compress(in, 1, 10);
    if (lib::brotli_decompress(stream) != in)
        std::abort();
    return 0;
}
