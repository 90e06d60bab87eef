// Input: a pattern, a NUL byte, then the text. Any pattern parses or fails cleanly, matching stays
// polynomial, and patterns of literals, '?' and '*' agree with a plain dynamic-programming match.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lib/glob.hpp"
#include "lib/text.hpp"

namespace {

std::vector<char32_t> units(std::string_view s) {
    std::vector<char32_t> out;
    while (!s.empty()) {
        const auto c = lib::utf8_next(s);
        if (c.valid) {
            out.push_back(c.code_point);
            s.remove_prefix(c.length);
        } else {
            out.push_back(0x110000 + static_cast<std::uint8_t>(s[0]));
            s.remove_prefix(1);
        }
    }
    return out;
}

bool reference_match(std::string_view pattern, std::string_view text) {
    const auto p = units(pattern);
    const auto t = units(text);
    // row[j]: the pattern so far matches the first j units of the text.
    std::vector<char> row(t.size() + 1, 0);
    row[0] = 1;
    for (const char32_t pu : p) {
        std::vector<char> next(t.size() + 1, 0);
        if (pu == '*') {
            char any = 0;
            for (std::size_t j = 0; j <= t.size(); ++j) {
                any = any || row[j];
                next[j] = any;
            }
        } else {
            for (std::size_t j = 1; j <= t.size(); ++j)
                next[j] = row[j - 1] && (pu == '?' || pu == t[j - 1]);
        }
        row.swap(next);
    }
    return row[t.size()] != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto split = in.find('\0');
    const auto pattern = in.substr(0, split);
    const auto text = split == std::string_view::npos ? std::string_view() : in.substr(split + 1);

    const auto glob = lib::Glob::parse(pattern);
    if (!glob.ok())
        return 0;
    const bool matched = glob->matches(text);
    if (pattern.find_first_of("[\\") == std::string_view::npos &&
        matched != reference_match(pattern, text))
        std::abort();
    return 0;
}
