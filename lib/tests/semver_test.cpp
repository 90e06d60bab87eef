#include "lib/semver.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Version, ParsesValidVersionsAndWritesThemBack) {
    struct Case {
        const char* text;
        lib::Version expected;
    };
    const Case cases[] = {
        {"0.0.0", {0, 0, 0, "", ""}},
        {"0.6.1", {0, 6, 1, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
        {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
        {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
        {"1.0.0-x.7.z.92", {1, 0, 0, "x.7.z.92", ""}},
        {"1.0.0-alpha-1.0a", {1, 0, 0, "alpha-1.0a", ""}},
        {"1.0.0--", {1, 0, 0, "-", ""}},
        {"1.0.0-0a", {1, 0, 0, "0a", ""}}, // alphanumeric: a leading zero is allowed
        {"1.0.0+001", {1, 0, 0, "", "001"}},
        {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
        {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
        {"1.0.0+21AF26D3----117B344092BD", {1, 0, 0, "", "21AF26D3----117B344092BD"}},
        {"1.0.0-rc.1+build-1", {1, 0, 0, "rc.1", "build-1"}},
        {"18446744073709551615.18446744073709551615.18446744073709551615",
         {UINT64_MAX, UINT64_MAX, UINT64_MAX, "", ""}},
    };
    for (const auto& c : cases) {
        const auto v = lib::Version::parse(c.text);
        ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().message;
        EXPECT_EQ(*v, c.expected) << c.text;
        EXPECT_EQ(v->to_string(), c.text);
    }
}

TEST(Version, RejectsInvalidVersions) {
    const char* cases[] = {
        "",
        "1",
        "1.2",
        "1.2.3.4",
        "1..3",
        ".1.2",
        "01.2.3",
        "1.02.3",
        "1.2.03",
        "18446744073709551616.0.0", // one past the largest u64
        "1.99999999999999999999.0",
        "-1.2.3",
        "1.2.-3",
        "v1.2.3",
        " 1.2.3",
        "1.2.3 ",
        "1.2.3\n",
        "1.2.3-",
        "1.2.3+",
        "1.2.3-+b",
        "1.2.3-01",
        "1.2.3-rc.00",
        "1.2.3-a..b",
        "1.2.3-a.",
        "1.2.3-a_b",
        "1.2.3-\xC3\xA9",
        "1.2.3+a..b",
        "1.2.3+a+b",
        "1.2.3+a b",
        "1.2.3x",
        "1.2.x",
        "+1.2.3",
    };
    for (const auto* text : cases) {
        const auto v = lib::Version::parse(text);
        EXPECT_FALSE(v.ok()) << testing::PrintToString(std::string(text)) << " -> "
                             << (v.ok() ? v->to_string() : "");
        if (!v.ok()) {
            EXPECT_FALSE(v.error().message.empty());
        }
    }
}

TEST(Version, ErrorsNameTheProblem) {
    EXPECT_EQ(lib::Version::parse("1.2").error().message, "expected MAJOR.MINOR.PATCH");
    EXPECT_EQ(lib::Version::parse("1.02.3").error().message,
              "the minor version has a leading zero");
    EXPECT_EQ(lib::Version::parse("1.2.18446744073709551616").error().message,
              "the patch version is too large");
    EXPECT_EQ(lib::Version::parse("1.2.3-rc.01").error().message,
              "numeric pre-release identifier with a leading zero");
}

} // namespace
