#include "lib/text.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8, ValidAcceptsOnlyWellFormedUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\0"s, true},
        {"acci\xC3\xB3n \xE2\x82\xAC \xF0\x9D\x84\x9E", true},
        {"\xED\x9F\xBF", true},     // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", true},     // U+E000, just above
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\x80", false},            // lone continuation
        {"\xC0\x80", false},        // overlong NUL
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false}, // overlong
        {"\xED\xA0\x80", false}, // surrogate
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"\xE2\x82", false}, // truncated
        {"a\xE2\x82z", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib::utf8_valid(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, LossyReplacesEachMaximalInvalidSubpart) {
    struct Case {
        std::string bytes, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"acci\xC3\xB3n\0x"s, "acci\xC3\xB3n\0x"s},
        {"\xE2\x82", fffd}, // a truncated sequence is one subpart
        {"\xE2\x82"
         "A",
         fffd + "A"}, // the breaking byte starts afresh
        {"\xF0\x9F\x98", fffd},
        {"\xC0\x80", fffd + fffd}, // C0 never starts a sequence
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"\xE0\x80", fffd + fffd},
        {"\xFF\xFE", fffd + fffd},
        // The worked example of the Unicode Standard (U+FFFD substitution of maximal subparts).
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + fffd + fffd + fffd + "b" + fffd + "c" + fffd + fffd + "d"},
    };
    for (const auto& c : cases) {
        const auto out = lib::utf8_lossy(c.bytes);
        EXPECT_EQ(out, c.expected) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(lib::utf8_valid(out));
    }
}

TEST(Utf16, LittleEndianToUtf8) {
    struct Case {
        std::string bytes, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"A\0"s, "A"},
        {"A\0B"s, "A"}, // odd last byte ignored
        {"\xE9\x00\xAC\x20"s, "\xC3\xA9\xE2\x82\xAC"},
        {"A\0\0\0"s, "A\0"s},
        {"\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"}, // surrogate pair: U+1F600
        {"\xFF\xDB\xFF\xDF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
        {"\x3D\xD8", fffd},                        // high surrogate at the end
        {"\x3D\xD8"
         "A\0"s,
         fffd + "A"}, // high surrogate before a non-surrogate
        {"\x00\xDE"
         "A\0"s,
         fffd + "A"}, // lone low surrogate
        {"\x3D\xD8\x3D\xD8\x00\xDE"s, fffd + "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib::utf16le_to_utf8(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

TEST(TrimWhiteSpace, StripsEveryWhiteSpaceCharacterAtBothEnds) {
    const std::string white[] = {
        "\t",           "\n",           "\v",
        "\f",           "\r",           " ",
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80",
        "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
        "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
        "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
        "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
        "\xE3\x80\x80",
    };
    std::string all;
    for (const auto& w : white) {
        EXPECT_EQ(lib::trim_white_space(w + w + "a " + w + "b" + w), "a " + w + "b")
            << testing::PrintToString(w);
        all += w;
    }
    EXPECT_EQ(lib::trim_white_space(all), "");
    EXPECT_EQ(lib::trim_white_space(""), "");
}

TEST(TrimWhiteSpace, KeepsLookalikesThatAreNotWhiteSpace) {
    const std::string kept[] = {
        "\xE2\x80\x8B", // U+200B zero width space
        "\xE1\xA0\x8E", // U+180E Mongolian vowel separator
        "\xEF\xBB\xBF", // U+FEFF byte order mark
        "\x85",         // a lone byte, not U+0085
        "\0"s,
    };
    for (const auto& k : kept)
        EXPECT_EQ(lib::trim_white_space(" " + k + "x" + k + " "), k + "x" + k)
            << testing::PrintToString(k);
}

TEST(PercentDecode, ResolvesWellFormedEscapesOnly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},       {"%41", "A"},     {"%4a%4A", "JJ"}, {"%C3%A9", "\xC3\xA9"},
        {"%00", "\0"s}, {"%", "%"},       {"%4", "%4"},     {"a%4", "a%4"},
        {"%zz", "%zz"}, {"%4g", "%4g"},   {"%%41", "%A"},   {"a+b%20c", "a+b c"},
        {"%25", "%"},   {"%2541", "%41"}, // decoded once only
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib::percent_decode(c.in), c.out) << c.in;
}

TEST(HexLower, TwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(lib::hex_lower(""), "");
    EXPECT_EQ(lib::hex_lower("\x00\x0f\x10\xab\xff"s), "000f10abff");
}

TEST(QuotedLiteral, EscapesQuotesBackslashesAndControlsOnly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir\\x", R"("C:\\dir\\x")"},
        {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {"\0"s, R"("\0")"},
        {"\x01", R"("\u{1}")"},
        {"\x1b[0m", R"("\u{1b}[0m")"},
        {"\x7f", R"("\u{7f}")"},
        {"\xC2\x85\xC2\x9F", R"("\u{85}\u{9f}")"}, // C1 controls
        {"'single' /slash/", R"("'single' /slash/")"},
        {"La instalaci\xC3\xB3n fall\xC3\xB3: \xC3\xB1 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\"La instalaci\xC3\xB3n fall\xC3\xB3: \xC3\xB1 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xC2\xA0", "\"\xC2\xA0\""}, // white space but not a control
        {"a\xFF"
         "b",
         "\"a" + fffd + "b\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib::quoted_literal(c.in), c.out) << testing::PrintToString(c.in);
}

} // namespace
