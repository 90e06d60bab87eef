/*
 * Tests how a deep link is taken from a process's arguments and how the allowed schemes are read
 * from settings. deep_link_from_args accepts exactly one argument after the program path, and only
 * when that argument parses as a URL whose scheme is among the configured ones.
 */
#include "framework/deep_link.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(DeepLink, OnlyASingleUrlOfAConfiguredScheme) {
    const std::vector<std::string> schemes{"corvanil"};
    using Args = std::vector<std::string>;
    EXPECT_EQ(deep_link_from_args(Args{"/bin/corvanil", "corvanil://entrar?t=1&estado=x"}, schemes),
              "corvanil://entrar?t=1&estado=x");
    // The parser lower-cases the scheme; the rest is serialised as parsed.
    EXPECT_EQ(deep_link_from_args(Args{"p", "CORVANIL://entrar/a b"}, schemes),
              "corvanil://entrar/a%20b");
    EXPECT_FALSE(deep_link_from_args(Args{"p"}, schemes));
    EXPECT_FALSE(deep_link_from_args(Args{}, schemes));
    // Two links are refused, even though each would match on its own.
    EXPECT_FALSE(deep_link_from_args(Args{"p", "corvanil://a", "corvanil://b"}, schemes));
    EXPECT_FALSE(deep_link_from_args(Args{"p", "https://entrar"}, schemes));
    EXPECT_FALSE(deep_link_from_args(Args{"p", "entrar?t=1"}, schemes));
    EXPECT_FALSE(deep_link_from_args(Args{"p", "corvanil://entrar"}, {}));
}

TEST(DeepLink, SchemesFromSettings) {
    EXPECT_EQ(deep_link_schemes(lib::Json::parse(R"({"desktop":{"schemes":["a","b"]}})")),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(deep_link_schemes(lib::Json()).empty());
    EXPECT_TRUE(deep_link_schemes(lib::Json::parse(R"({"desktop":["a"]})")).empty());
    // A non-string entry is skipped, and the strings around it are kept.
    EXPECT_EQ(deep_link_schemes(lib::Json::parse(R"({"desktop":{"schemes":["a",1]}})")),
              (std::vector<std::string>{"a"}));
}

} // namespace
} // namespace tela
