// Whatever parses is written back exactly as it was given, and reads back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/semver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto v = lib::Version::parse(in);
    if (!v.ok())
        return 0;
    const auto text = v->to_string();
    if (text != in)
        std::abort();
    const auto again = lib::Version::parse(text);
    if (!again.ok() || !(*again == *v))
        std::abort();
    return 0;
}
