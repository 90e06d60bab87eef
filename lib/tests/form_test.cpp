/*
 * Table tests for lib::form_parse and form_serialize, which convert between ordered name-value
 * pairs and form-encoded text, plus one round trip. Parsing keeps duplicate names and their order,
 * skips empty pieces between '&', splits each piece at its first '=', and decodes '+' and
 * well-formed percent escapes. Invalid UTF-8 becomes U+FFFD. Serializing leaves letters, digits
 * and "*-._" as they are, turns a space into '+', and escapes every other byte as uppercase hex.
 */
#include "lib/form.hpp"

#include <gtest/gtest.h>

namespace {

using lib::FormPairs;

TEST(Form, Parse) {
    // Malformed escapes such as "%zz", a lone "%" and "%4" stay as written, and '?' and '#' are
    // ordinary characters.
    const struct {
        const char* input;
        FormPairs pairs;
    } cases[] = {
        {"", {}},
        {"&&&", {}},
        {"a=&a=1&&b", {{"a", ""}, {"a", "1"}, {"b", ""}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"=x&=", {{"", "x"}, {"", ""}}},
        {"a+b=c+d", {{"a b", "c d"}}},
        {"%2B=%2b+", {{"+", "+ "}}},
        {"a%26b=c%3Dd", {{"a&b", "c=d"}}},
        {"%zz=%&%4=%41", {{"%zz", "%"}, {"%4", "A"}}},
        {"?a=b#c", {{"?a", "b#c"}}},
        {"n=%C3%A9%E2%82%AC", {{"n", "é€"}}},
        // Invalid UTF-8 after decoding: each maximal invalid subpart is one U+FFFD.
        {"a=%FF%C3", {{"a", "\xEF\xBF\xBD\xEF\xBF\xBD"}}},
        {"a=%E2%82x", {{"a", "\xEF\xBF\xBDx"}}},
        {"a=%ED%A0%80", {{"a", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}}},
        {"a=\xC3", {{"a", "\xEF\xBF\xBD"}}},
        {"%EF%BB%BFa=b",
         {{"\xEF\xBB\xBF"
           "a",
           "b"}}},
        {"activar=0&activar=%31", {{"activar", "0"}, {"activar", "1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib::form_parse(c.input), c.pairs) << c.input;
}

TEST(Form, Serialize) {
    // '+' itself must become %2B so that it does not read back as a space; controls and bytes
    // above 0x7F are escaped byte by byte.
    const struct {
        FormPairs pairs;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{{"", ""}}, "="},
        {{{"a", "b c"}, {"d", ""}}, "a=b+c&d="},
        {{{"AZaz09", "*-._"}}, "AZaz09=*-._"},
        {{{"~!'()", "+%&=/?#"}}, "%7E%21%27%28%29=%2B%25%26%3D%2F%3F%23"},
        {{{"é", "€"}}, "%C3%A9=%E2%82%AC"},
        {{{std::string("\0\x7f", 2), "\xff"}}, "%00%7F=%FF"},
        {{{"next", "/x?y=1"}, {"estado", "0a"}}, "next=%2Fx%3Fy%3D1&estado=0a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib::form_serialize(c.pairs), c.text) << c.text;
}

TEST(Form, SerializedPairsParseBack) {
    // The pairs contain characters that serialization has to escape, such as '+', '=', '&', '%',
    // control characters, a four-byte emoji and a repeated name; parsing the result must return
    // them unchanged.
    const FormPairs pairs = {{"a b", "c+d"},   {"", "="}, {"&", "%41"},
                             {"é€😀", "\n\t "}, {"x", ""}, {"x", "y"}};
    EXPECT_EQ(lib::form_parse(lib::form_serialize(pairs)), pairs);
}

} // namespace
