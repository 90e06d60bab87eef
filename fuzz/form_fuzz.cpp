// Parses arbitrary bytes as form data and checks that the serialised pairs parse back to the
// same pairs.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/form.hpp"
#include "lib/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lib::FormPairs pairs = lib::form_parse(text);
    if (lib::form_parse(lib::form_serialize(pairs)) != pairs)
        std::abort();
    // Any bytes as a pair come back whole, with only invalid UTF-8 replaced.
    const std::string_view name = text.substr(0, size / 2), value = text.substr(size / 2);
    const lib::FormPairs back =
        lib::form_parse(lib::form_serialize({{std::string(name), std::string(value)}}));
    const lib::FormPairs expected = {{lib::utf8_lossy(name), lib::utf8_lossy(value)}};
    if (back != expected)
        std::abort();
    return 0;
}
