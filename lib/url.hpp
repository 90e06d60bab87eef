#pragma once
// URLs as the WHATWG URL Standard parses and serialises them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lib {

class Url {
public:
    // Parses an absolute URL, or a URL relative to `base`. The error names the failure
    // ("relative URL without a base", "invalid port number", ...).
    static Result<Url> parse(std::string_view input, const Url* base = nullptr);

    const std::string& href() const { return href_; } // the serialisation
    std::string_view scheme() const;                  // lower case, without ':'
    std::string_view username() const;
    std::string_view password() const;
    std::optional<std::string_view> host() const;     // serialised host, without port
    std::optional<std::uint16_t> port() const;        // none when absent or the default
    std::string_view path() const;                    // serialised path
    std::optional<std::string_view> query() const;    // without '?'
    std::optional<std::string_view> fragment() const; // without '#'
    bool special() const;
    bool has_opaque_path() const;

    // Replaces the query as the `search` setter does: none or "" removes it, one leading '?' is
    // dropped, tabs and newlines go, and the text is percent-encoded with the query set.
    void set_query(std::optional<std::string_view> query);

    bool operator==(const Url& o) const { return href_ == o.href_; }

private:
    std::string href_;
    // Offsets into href_: the ':' after the scheme; with a host, the end of the username (where
    // ":password@", "@" or the host follows) and the host's bounds; the path (after any "/."
    // that keeps a path starting with "//" from reading as a host); the '?' and the '#'.
    std::uint32_t scheme_end_ = 0, username_end_ = 0, host_start_ = 0, host_end_ = 0,
                  path_start_ = 0;
    std::optional<std::uint32_t> query_start_, fragment_start_;
    std::optional<std::uint16_t> port_;
    bool has_host_ = false;
    bool opaque_path_ = false;
    friend struct UrlBuilder;
};

} // namespace lib
