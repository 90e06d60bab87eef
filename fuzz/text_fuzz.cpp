// UTF-8 repair and UTF-16 decoding always give valid UTF-8; valid input passes unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/text.hpp"

// Every check runs on the same raw bytes, which need not be valid UTF-8 or even-length UTF-16.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const auto lossy = lib::utf8_lossy(in);
    if (!lib::utf8_valid(lossy))
        std::abort();
    // Repair must leave valid input unchanged and must change any invalid input.
    if (lib::utf8_valid(in) != (lossy == in))
        std::abort();

    if (!lib::utf8_valid(lib::utf16le_to_utf8(in)))
        std::abort();

    // Even empty input must come back as at least the two quotation marks.
    const auto quoted = lib::quoted_literal(in);
    if (!lib::utf8_valid(quoted) || quoted.size() < 2 || quoted.front() != '"' ||
        quoted.back() != '"')
        std::abort();

    const auto trimmed = lib::trim_white_space(lossy);
    // The trimmed text must be a substring of the repaired text, so it cannot be longer and stays
    // valid.
    if (trimmed.size() > lossy.size() || lossy.find(trimmed) == std::string_view::npos ||
        !lib::utf8_valid(trimmed))
        std::abort();

    // Percent-decoding must never make the bytes longer.
    if (lib::percent_decode(in).size() > in.size())
        std::abort();
    return 0;
}
