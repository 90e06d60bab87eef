#include "lib/url_idna.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using lib::url_detail::domain_to_ascii;
using lib::url_detail::idna_to_ascii;

struct Case {
    const char* domain;
    const char* ascii; // the result, or the error's text
};

void expect_cases(const std::initializer_list<Case>& cases) {
    for (const Case& c : cases) {
        const auto result = idna_to_ascii(c.domain);
        EXPECT_EQ(result ? *result : "error: " + result.error().message, c.ascii) << c.domain;
    }
}

TEST(Idna, MapsAndNormalises) {
    expect_cases({
        {"B\xc3\xbc"
         "cher.Example",
         "xn--bcher-kva.example"},
        {"\xe1\xba\x9e", "xn--zca"},                       // capital sharp s maps to sharp s
        {"Fa\xc3\x9f.de", "xn--fa-hia.de"},                // which stays
        {"\xcf\x82", "xn--3xa"},                           // and so does final sigma
        {"\xe1\x82\xa0", "xn--rkj"},                       // Georgian capital to small
        {"\xef\xbd\x81\xe3\x80\x82\xc3\xbc", "a.xn--tda"}, // fullwidth, ideographic full stop
        {"a\xc2\xad"
         "b.\xc3\xbc",
         "ab.xn--tda"},               // soft hyphen ignored
        {"u\xcc\x88.x", "xn--tda.x"}, // composed
        {"\xc2\xad", ""},
        {"\xef\xb7\x90", "error: disallowed code point"},
        {"\xcc\x81"
         "a",
         "error: label starting with a combining mark"},
        {"a.\xcc\x81", "error: label starting with a combining mark"},
    });
}

TEST(Idna, LeavesHyphensSymbolsAndLengthsToTheCaller) {
    expect_cases({
        {"-\xc3\xbc-", "xn-----xka"},
        {"ab--\xc3\xbc", "xn--ab---3ra"},
        {"<.\xc3\xbc", "<.xn--tda"},
        {"a..\xc3\xbc.", "a..xn--tda."},
        {"\xc3\xbc"
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "xn--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-tgh"},
    });
}

TEST(Idna, ChecksPunycodeLabels) {
    expect_cases({
        {"xn--zca.\xc3\x9f", "xn--zca.xn--zca"},
        {"XN--ZCA.x", "xn--zca.x"},
        {"xn--.x", "error: invalid Punycode"},         // empty
        {"xn--abc-.x", "error: invalid Punycode"},     // ASCII only
        {"xn--ab!.x", "error: invalid Punycode"},      // not a digit
        {"xn--\xc3\xbc.x", "error: invalid Punycode"}, // not ASCII
        {"xn--a.x", "error: disallowed code point"},   // U+0080
        {"xn--wca.x", "error: disallowed code point"}, // a capital, which would be mapped
        {"xn--u-ccb.x", "error: label not in normal form"},
        {"xn--xn---3ra.x", "error: label starting with xn--"},
    });
}

TEST(Idna, ChecksJoiners) {
    expect_cases({
        // after a virama
        {"\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d\xe0\xa4\xb7", "xn--11b2ezcw70k"},
        {"\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8c\xe0\xa4\xb7", "xn--11b2ezcs70k"},
        // a non-joiner between joining letters, transparent marks around it
        {"\xd8\xa8\xe2\x80\x8c\xd8\xa8", "xn--ngba799q"},
        {"\xd8\xa8\xd9\x8e\xe2\x80\x8c\xd9\x8e\xd8\xa8", "xn--ngba7ia3604a"},
        {"a\xe2\x80\x8d"
         "b",
         "error: misplaced joiner"},
        {"a\xe2\x80\x8c"
         "b",
         "error: misplaced joiner"},
        {"\xe2\x80\x8c\xd8\xa8", "error: misplaced joiner"},
        {"\xd8\xa8\xe2\x80\x8c", "error: misplaced joiner"},
        {"\xd8\xa8\xe2\x80\x8c\xd9\x80", "error: misplaced joiner"}, // join-causing is not enough
    });
}

TEST(Idna, ChecksBidirectionalText) {
    expect_cases({
        {"\xd7\x90\xd7\x91.c", "xn--4dbc.c"},
        {"\xd7\x90"
         "1",
         "xn--1-zhc"},                                    // may end in a digit
        {"\xd7\x90\xd6\xb7", "xn--fdb3c"},                // or in marks after a letter
        {"a-.\xc3\xbc", "a-.xn--tda"},                    // no right-to-left text, no rule
        {"1.\xd7\x90", "error: bidirectional text rule"}, // a label starting with a digit
        {"\xd9\xa1", "error: bidirectional text rule"},   // an Arabic digit first
        {"\xd7\x90"
         "a",
         "error: bidirectional text rule"},                       // left-to-right in right-to-left
        {"a\xd7\x90.\xd7\x90", "error: bidirectional text rule"}, // and the other way
        {"\xd7\x90-", "error: bidirectional text rule"},          // ending in a neutral
        {"a-.\xd7\x90", "error: bidirectional text rule"},
        {"\xd7\x90"
         "1\xd9\xa1",
         "error: bidirectional text rule"}, // both kinds of digit
    });
}

TEST(Idna, AsciiDomainsAreOnlyLowercased) {
    const auto ascii = [](const char* domain) {
        auto result = domain_to_ascii(domain);
        return result ? *result : "error: " + result.error().message;
    };
    EXPECT_EQ(ascii("XN--A.Example-"), "xn--a.example-");
    EXPECT_EQ(ascii("B\xc3\xbc"
                    "cher"),
              "xn--bcher-kva");
    EXPECT_EQ(ascii("xn--a.\xc3\xbc"), "error: disallowed code point");
}

} // namespace
