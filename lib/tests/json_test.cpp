/*
 * Tests json_compact and json_string. Compact output has no whitespace and keeps insertion order
 * for OrderedJson, while a parsed Json prints its keys sorted ("b" before "a" in the input, "a"
 * first in the output). Only quotes, backslashes and C0 controls are escaped, and invalid UTF-8
 * becomes U+FFFD instead of causing a failure.
 */
#include "lib/json.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(JsonCompact, WritesNoWhiteSpaceAndKeepsInsertionOrderForOrderedJson) {
    lib::OrderedJson estado = {{"version", "0.6.1"}, {"instalada", true}};
    estado["version_instalada"] = nullptr;
    EXPECT_EQ(lib::json_compact(estado),
              R"({"version":"0.6.1","instalada":true,"version_instalada":null})");
    EXPECT_EQ(lib::json_compact(lib::Json::parse(R"( { "b" : [ 1 , 2.5 , -3 ] , "a" : { } } )")),
              R"({"a":{},"b":[1,2.5,-3]})");
}

TEST(JsonCompact, EscapesOnlyQuotesBackslashesAndC0Controls) {
    std::string all_controls;
    for (int c = 0; c < 0x20; ++c)
        all_controls.push_back(static_cast<char>(c));
    EXPECT_EQ(lib::json_string(all_controls),
              R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f)"
              R"(\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c)"
              R"(\u001d\u001e\u001f")");
    EXPECT_EQ(lib::json_string("\"quoted\" back\\slash"), R"("\"quoted\" back\\slash")");
    // Everything else stands as UTF-8: '/', DEL, C1 controls, letters, emoji.
    const std::string kept = "a/b \x7f \xC2\x85 instalaci\xC3\xB3n \xE2\x82\xAC \xF0\x9F\x98\x80";
    EXPECT_EQ(lib::json_string(kept), "\"" + kept + "\"");
    EXPECT_EQ(lib::json_compact(lib::Json{{"k", kept}}), "{\"k\":\"" + kept + "\"}");
}

TEST(JsonCompact, ReplacesInvalidUtf8InsteadOfFailing) {
    // The literal is split so that 'b' is not read as a further hex digit of the \xFF escape.
    EXPECT_EQ(lib::json_string("a\xFF"
                               "b"),
              "\"a\xEF\xBF\xBD"
              "b\"");
    // A lead byte left alone at the end of a string is also replaced.
    EXPECT_EQ(lib::json_compact(lib::Json::array({"\xC3"s})), "[\"\xEF\xBF\xBD\"]");
}

} // namespace
