/*
 * Answers per-code-point Unicode property queries (IDNA status and mapping, bidirectional class,
 * joining type, combining class, mark, canonical decomposition and composition) by binary search
 * over sorted tables from "lib/unicode_tables.inc". Range tables hold one entry per range start,
 * and a lookup takes the last entry whose start is at or below the code point. Decomposition and
 * composition lookups need an exact match, and decompositions are slices of one shared pool.
 */
#include "lib/unicode_properties.hpp"

#include <algorithm>
#include <iterator>

namespace lib::unicode {
namespace {

struct IdnaRange {
    char32_t first;
    std::uint32_t value;
};
struct Decomposition {
    char32_t code_point;
    std::uint16_t offset;
    std::uint8_t length;
};
struct Composition {
    char32_t first, second, composite;
};

#include "lib/unicode_tables.inc"

// The value of the range that holds `c` in a table of first << 8 | value entries.
template <std::size_t N> std::uint8_t range_value(const std::uint32_t (&table)[N], char32_t c) {
    // A low byte of 0xff sorts after every entry starting at c, whatever its value, so upper_bound
    // stops just past c's range. For c = 0x41, key 0x41ff lies above an entry 0x4103, so that
    // entry is the one taken. Code points before the first entry get 0.
    const std::uint32_t key = std::uint32_t(c) << 8 | 0xff;
    const auto it = std::upper_bound(std::begin(table), std::end(table), key);
    return it == std::begin(table) ? 0 : std::uint8_t(*std::prev(it) & 0xff);
}

} // namespace

IdnaMapping idna_mapping(char32_t c) {
    // ASCII, most of any domain, without a search: capitals map to small letters, the rest is
    // valid.
    static constexpr char32_t kSmall[] = U"abcdefghijklmnopqrstuvwxyz";
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z')
            return {IdnaStatus::mapped, std::u32string_view(kSmall + (c - 'A'), 1)};
        return {IdnaStatus::valid, {}};
    }
    // Only range starts are stored: upper_bound finds the first start above c, so the entry before
    // it is the range holding c.
    const auto it = std::upper_bound(std::begin(kIdnaRanges), std::end(kIdnaRanges), c,
                                     [](char32_t v, const IdnaRange& r) { return v < r.first; });
    if (it == std::begin(kIdnaRanges) || c > 0x10FFFF)
        return {IdnaStatus::disallowed, {}};
    const std::uint32_t value = std::prev(it)->value;
    // The packed value holds a 24-bit offset into kIdnaMappings, a 5-bit mapping length above it
    // and the status in the top 3 bits.
    const std::u32string_view mapping(kIdnaMappings + (value & 0xffffff), (value >> 24) & 0x1f);
    return {IdnaStatus(value >> 29), mapping};
}

BidiClass bidi_class(char32_t c) {
    return BidiClass(range_value(kBidiClassRanges, c));
}

JoiningType joining_type(char32_t c) {
    return JoiningType(range_value(kJoiningTypeRanges, c));
}

std::uint8_t combining_class(char32_t c) {
    return range_value(kCombiningClassRanges, c);
}

bool is_mark(char32_t c) {
    return range_value(kMarkRanges, c) != 0;
}

std::u32string_view canonical_decomposition(char32_t c) {
    const auto it =
        std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), c,
                         [](const Decomposition& d, char32_t v) { return d.code_point < v; });
    // A missing entry gives an empty view, which nfc's decompose takes to mean the code point
    // stands for itself.
    if (it == std::end(kDecompositions) || it->code_point != c)
        return {};
    return {kDecompositionPool + it->offset, it->length};
}

char32_t canonical_composition(char32_t first, char32_t second) {
    const auto before = [](const Composition& c, std::pair<char32_t, char32_t> key) {
        return std::pair(c.first, c.second) < key;
    };
    // The table is ordered by the (first, second) pair. 0 means no composite, which nfc's compose
    // treats as no join.
    const auto it = std::lower_bound(std::begin(kCompositions), std::end(kCompositions),
                                     std::pair(first, second), before);
    if (it == std::end(kCompositions) || it->first != first || it->second != second)
        return 0;
    return it->composite;
}

} // namespace lib::unicode
