// Parses arbitrary bytes as a URL, alone and against a base, and checks that a parsed URL's
// serialisation parses back to the same URL.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/url.hpp"

namespace {

void check_reparses(const lib::Url& url) {
    auto again = lib::Url::parse(url.href());
    if (!again || again->href() != url.href() || again->scheme() != url.scheme() ||
        again->username() != url.username() || again->password() != url.password() ||
        again->host() != url.host() || again->port() != url.port() || again->path() != url.path() ||
        again->query() != url.query() || again->fragment() != url.fragment() ||
        again->has_opaque_path() != url.has_opaque_path())
        std::abort();
}

void parse_and_check(std::string_view input, const lib::Url* base, std::string_view query) {
    auto url = lib::Url::parse(input, base);
    if (!url)
        return;
    check_reparses(*url);
    url->set_query(query);
    check_reparses(*url);
    url->set_query(std::nullopt);
    check_reparses(*url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    parse_and_check(text, nullptr, text);

    // The first line is a base for the rest, and the rest is tried against fixed bases too.
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos)
        return 0;
    const std::string_view first = text.substr(0, newline);
    const std::string_view rest = text.substr(newline + 1);
    if (auto base = lib::Url::parse(first))
        parse_and_check(rest, &*base, first);
    static const char* const kBases[] = {"https://u:p@h:8/a/b?q#f", "sc://h/a/b", "sc:/a/b",
                                         "file:///C:/d/f",          "file://h/x", "about:blank#x"};
    auto base = lib::Url::parse(kBases[size % std::size(kBases)]);
    if (!base)
        std::abort();
    parse_and_check(rest, &*base, rest);
    return 0;
}
