#include "lib/unicode_normalize.hpp"

#include <gtest/gtest.h>

namespace {

using lib::unicode::nfc;

TEST(Nfc, ComposesDecomposesAndOrders) {
    const struct {
        std::u32string text, expected;
    } cases[] = {
        {U"e\u0301", U"\u00E9"},
        {U"\u00E9", U"\u00E9"},
        {U"\u212B", U"\u00C5"},               // a singleton decomposes for good
        {U"e\u0304\u0301", U"\u1E17"},        // composes in two steps
        {U"a\u0307\u0323", U"\u1EA1\u0307"},  // marks reordered by class first
        {U"a\u0301\u0327", U"\u00E1\u0327"},  // a lower class between does not block
        {U"a\u0301\u0301", U"\u00E1\u0301"},  // an equal class does
        {U"ab\u0301", U"ab\u0301"},           // a starter between blocks
        {U"\u0301a", U"\u0301a"},             // no starter before the mark
        {U"\u0958", U"\u0915\u093C"},         // excluded from composition
        {U"\u1100\u1161\u11A8", U"\uAC01"},   // Hangul jamo to a syllable
        {U"\uAC00\u11A8", U"\uAC01"},         // and a syllable takes its final
        {U"\uAC01\u11A8", U"\uAC01\u11A8"},   // but only one
        {U"\U000105D2\u0307", U"\U000105C9"}, // Unicode 16.0 (Todhri)
        {U"\U00016D63\U00016D67\U00016D67", U"\U00016D6A"},
        {U"", U""},
    };
    for (const auto& c : cases) {
        std::string label;
        for (char32_t ch : c.text)
            label += std::to_string(unsigned(ch)) + " ";
        EXPECT_EQ(nfc(c.text), c.expected) << label;
    }
}

} // namespace
