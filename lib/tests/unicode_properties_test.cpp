#include "lib/unicode_properties.hpp"

#include <gtest/gtest.h>

namespace {

using namespace lib::unicode;

TEST(UnicodeProperties, IdnaMapping) {
    const struct {
        char32_t c;
        IdnaStatus status;
        std::u32string_view mapping;
    } cases[] = {
        {U'A', IdnaStatus::mapped, U"a"},
        {U'Z', IdnaStatus::mapped, U"z"},
        {U'a', IdnaStatus::valid, U""},
        {U'\0', IdnaStatus::valid, U""},
        {U'\u1E9E', IdnaStatus::mapped, U"\u00DF"}, // capital sharp s, since 15.1
        {U'\u10A0', IdnaStatus::mapped, U"\u2D00"}, // Georgian capitals, since 16.0
        {U'\uFB01', IdnaStatus::mapped, U"fi"},
        {U'\u3002', IdnaStatus::mapped, U"."},
        {U'\u00DF', IdnaStatus::deviation, U""},
        {U'\u200D', IdnaStatus::deviation, U""},
        {U'\u00AD', IdnaStatus::ignored, U""},
        {U'\u0080', IdnaStatus::disallowed, U""},
        {U'\u0378', IdnaStatus::disallowed, U""}, // unassigned
        {U'\uFDD0', IdnaStatus::disallowed, U""}, // noncharacter
        {U'\U000105C9', IdnaStatus::valid, U""},  // Todhri, new in 16.0
        {U'\U0010FFFF', IdnaStatus::disallowed, U""},
        {char32_t(0x110000), IdnaStatus::disallowed, U""},
    };
    for (const auto& c : cases) {
        const IdnaMapping m = idna_mapping(c.c);
        EXPECT_EQ(m.status, c.status) << std::hex << unsigned(c.c);
        EXPECT_EQ(m.mapping, c.mapping) << std::hex << unsigned(c.c);
    }
}

TEST(UnicodeProperties, BidiJoiningCombiningAndMarks) {
    EXPECT_EQ(bidi_class(U'a'), BidiClass::L);
    EXPECT_EQ(bidi_class(U'1'), BidiClass::EN);
    EXPECT_EQ(bidi_class(U'-'), BidiClass::ES);
    EXPECT_EQ(bidi_class(U'\u05D0'), BidiClass::R);
    EXPECT_EQ(bidi_class(U'\u0627'), BidiClass::AL);
    EXPECT_EQ(bidi_class(U'\u0661'), BidiClass::AN);
    EXPECT_EQ(bidi_class(U'\u0301'), BidiClass::NSM);
    EXPECT_EQ(bidi_class(U'\u00AD'), BidiClass::BN);

    EXPECT_EQ(joining_type(U'\u0628'), JoiningType::D);
    EXPECT_EQ(joining_type(U'\u0627'), JoiningType::R);
    EXPECT_EQ(joining_type(U'\uA872'), JoiningType::L);
    EXPECT_EQ(joining_type(U'\u064E'), JoiningType::T);
    EXPECT_EQ(joining_type(U'\u0640'), JoiningType::C);
    EXPECT_EQ(joining_type(U'a'), JoiningType::U);

    EXPECT_EQ(combining_class(U'\u094D'), kVirama);
    EXPECT_EQ(combining_class(U'\u0301'), 230);
    EXPECT_EQ(combining_class(U'\u0323'), 220);
    EXPECT_EQ(combining_class(U'a'), 0);

    EXPECT_TRUE(is_mark(U'\u0301')); // Mn
    EXPECT_TRUE(is_mark(U'\u0903')); // Mc
    EXPECT_TRUE(is_mark(U'\u20DD')); // Me
    EXPECT_FALSE(is_mark(U'\u0300' - 1));
    EXPECT_FALSE(is_mark(U'a'));
}

TEST(UnicodeProperties, CanonicalDecompositionAndComposition) {
    EXPECT_EQ(canonical_decomposition(U'\u00C5'), U"A\u030A");
    EXPECT_EQ(canonical_decomposition(U'\u01FA'), U"A\u030A\u0301"); // decomposed all the way
    EXPECT_EQ(canonical_decomposition(U'\u212B'), U"A\u030A");
    EXPECT_EQ(canonical_decomposition(U'a'), U"");
    EXPECT_EQ(canonical_decomposition(U'\uAC00'), U""); // Hangul is left to arithmetic

    EXPECT_EQ(canonical_composition(U'A', U'\u030A'), U'\u00C5');
    EXPECT_EQ(canonical_composition(U'\u00C5', U'\u0301'), U'\u01FA');
    EXPECT_EQ(canonical_composition(U'\u0915', U'\u093C'), 0); // U+0958 is excluded
    EXPECT_EQ(canonical_composition(U'a', U'b'), 0);
}

} // namespace
