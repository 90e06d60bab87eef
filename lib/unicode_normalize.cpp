#include "lib/unicode_normalize.hpp"

#include <algorithm>

#include "lib/unicode_properties.hpp"

namespace lib::unicode {
namespace {

// Hangul syllables are built from their jamo by arithmetic.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount,
                   kSCount = kLCount * kNCount;

void decompose(char32_t c, std::u32string& out) {
    if (c >= kSBase && c < kSBase + kSCount) {
        const char32_t s = c - kSBase;
        out += char32_t(kLBase + s / kNCount);
        out += char32_t(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount != 0)
            out += char32_t(kTBase + s % kTCount);
        return;
    }
    const std::u32string_view d = canonical_decomposition(c);
    if (d.empty())
        out += c;
    else
        out += d;
}

char32_t compose(char32_t first, char32_t second) {
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase &&
        second < kVBase + kVCount)
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 &&
        second > kTBase && second < kTBase + kTCount)
        return first + (second - kTBase);
    return canonical_composition(first, second);
}

} // namespace

std::u32string nfc(std::u32string text) {
    // Below U+0300 every string is already in this form.
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x300; }))
        return text;

    std::u32string s;
    s.reserve(text.size());
    for (char32_t c : text)
        decompose(c, s);

    // Canonical order: each run of non-starters sorted by combining class, stably.
    for (std::size_t i = 1; i < s.size(); ++i) {
        const std::uint8_t ccc = combining_class(s[i]);
        if (ccc == 0)
            continue;
        for (std::size_t j = i; j > 0; --j) {
            const std::uint8_t before = combining_class(s[j - 1]);
            if (before == 0 || before <= ccc)
                break;
            std::swap(s[j - 1], s[j]);
        }
    }

    // Composition: each character joins the last starter unless a character between them with
    // the same or a higher combining class (or a starter) blocks it.
    std::size_t starter = 0;
    bool have_starter = false;
    std::uint8_t last_ccc = 0;
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        const std::uint8_t ccc = combining_class(c);
        if (have_starter && (out == starter + 1 || (last_ccc != 0 && last_ccc < ccc))) {
            if (const char32_t composite = compose(s[starter], c)) {
                s[starter] = composite;
                continue;
            }
        }
        if (ccc == 0) {
            starter = out;
            have_starter = true;
        }
        last_ccc = ccc;
        s[out++] = c;
    }
    s.resize(out);
    return s;
}

} // namespace lib::unicode
