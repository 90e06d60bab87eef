/*
 * Tests lib::Glob: parse builds a pattern or reports why it cannot, matches tests a whole text
 * against it, and text returns the pattern as written. The cases set out the syntax: '*' matches
 * any run including '/', and '?' matches exactly one UTF-8 character. Bracket classes take ranges
 * over code points, and '!' or '^' negates them. A backslash escapes the next character, and an
 * invalid byte matches only itself. Further tests cover copying, error messages and a long miss
 * against many stars.
 */
#include "lib/glob.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Glob, MatchesWholeTexts) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // A ']' directly after '[' or '[!' is a member of the class, and a '-' at the start or end of
    // a class is literal.
    const Case cases[] = {
        {"main", "main", true},
        {"main", "main2", false},
        {"main", "xmain", false},
        {"main", "Main", false}, // case-sensitive
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"*", "any/thing at all", true}, // '*' crosses '/'
        {"a*", "a", true},
        {"*.js", "dir/sub/app.js", true},
        {"*.js", "app.jsx", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*a*b", "xaxbxab", true},
        {"**", "x", true},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"?", "\xC3\xA9", true}, // one character, two bytes
        {"a?c", "a/c", true},
        {"[abc]", "b", true},
        {"[abc]", "d", false},
        {"[a-c]x", "bx", true},
        {"[a-c]", "-", false},
        {"[!a-c]", "d", true},
        {"[!a-c]", "b", false},
        {"[^a-c]", "a", false},
        {"[!a-c]", "", false},
        {"[]]", "]", true},
        {"[!]]", "a", true},
        {"[!]]", "]", false},
        {"[a-]", "-", true},
        {"[-a]", "-", true},
        {"[*?]", "?", true},
        {"[*?]", "x", false},
        {"[\xC3\xA1-\xC3\xA9]", "\xC3\xA7", true}, // ranges over code points: a-acute to e-acute
        {"[\xC3\xA1-\xC3\xA9]", "e", false},
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"\\?\\[", "?[", true},
        {"[\\]a]", "]", true},
        {"[\\]a]", "\\", false},
        {"https://*.example.com/*", "https://app.example.com/x/y", true},
        {"https://*.example.com/*", "http://app.example.com/x", false},
        {"a\xFF*", "a\xFF\xFE", true}, // invalid bytes stand for themselves
        {"a\xFF", "a\xFE", false},
        {"?", "\xFF", true},
    };
    for (const auto& c : cases) {
        const auto g = lib::Glob::parse(c.pattern);
        ASSERT_TRUE(g.ok()) << c.pattern << ": " << g.error().message;
        EXPECT_EQ(g->matches(c.text), c.matches) << c.pattern << " ~ " << c.text;
        // text() must give back the pattern exactly as it was passed to parse.
        EXPECT_EQ(g->text(), c.pattern);
    }
}

TEST(Glob, ParsedPatternIsReusableAndCopyable) {
    const auto parsed = lib::Glob::parse("win-[0-9]*");
    ASSERT_TRUE(parsed.ok());
    // A copy must match exactly as the original does.
    const lib::Glob copy = *parsed;
    for (const auto* g : {&*parsed, &copy}) {
        EXPECT_TRUE(g->matches("win-1"));
        EXPECT_TRUE(g->matches("win-42-b"));
        EXPECT_FALSE(g->matches("win-"));
        EXPECT_FALSE(g->matches("main"));
    }
}

TEST(Glob, ReportsMalformedPatterns) {
    struct Case {
        const char* pattern;
        const char* message;
    };
    // "a[]" and "[!]" count as unclosed because their ']' is a class member, not the end of the
    // class.
    const Case cases[] = {
        {"[", "unclosed character class"},    {"[abc", "unclosed character class"},
        {"a[]", "unclosed character class"},  {"[!]", "unclosed character class"},
        {"[a-", "unclosed character class"},  {"[a\\", "unclosed character class"},
        {"[z-a]", "invalid character range"}, {"abc\\", "unfinished escape"},
    };
    for (const auto& c : cases) {
        const auto g = lib::Glob::parse(c.pattern);
        ASSERT_FALSE(g.ok()) << c.pattern;
        EXPECT_EQ(g.error().message, c.message) << c.pattern;
    }
}

TEST(Glob, ManyStarsAgainstALongMissDoNotBacktrackExponentially) {
    // Backtracking over every way to split the text between the stars would take time exponential
    // in their number; the test relies on both the miss and the match finishing quickly.
    const auto g = lib::Glob::parse("*a*a*a*a*a*a*a*a*a*a*a*a*b");
    ASSERT_TRUE(g.ok());
    EXPECT_FALSE(g->matches(std::string(20000, 'a')));
    EXPECT_TRUE(g->matches(std::string(20000, 'a') + "b"));
}

} // namespace
