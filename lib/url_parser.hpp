#pragma once
// The basic URL parser of the URL Standard: a state machine with one member for each state,
// written in the Standard's order and kept in files by family, so that each state reads beside
// the Standard's own steps.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lib/result.hpp"

namespace lib::url_detail {

// A URL while it is being parsed. `path` is the opaque path text, or else every segment
// preceded by '/' (so "" is no segment and "/" is one empty segment).
struct UrlRecord {
    std::string scheme, username, password;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    std::string path;
    bool opaque = false;
    bool special = false;
    std::optional<std::string> query, fragment;
};

bool is_special_scheme(std::string_view scheme);

inline bool is_ascii_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}
inline char ascii_lower(int c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
}
inline bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
inline bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

class UrlParser {
public:
    // Parses `input` as it was given, relative to `base` when there is one.
    static Result<UrlRecord> parse(std::string_view input, const UrlRecord* base);

private:
    enum class State {
        scheme_start,
        scheme,
        no_scheme,
        special_relative_or_authority,
        path_or_authority,
        relative,
        relative_slash,
        special_authority_slashes,
        special_authority_ignore_slashes,
        authority,
        host,
        port,
        file,
        file_slash,
        file_host,
        path_start,
        path,
        opaque_path,
        query,
        fragment,
    };
    // The pointer: the index of the byte being read.
    using Pointer = std::ptrdiff_t;
    static constexpr int kEof = -1;
    static constexpr Pointer kFailure = std::numeric_limits<Pointer>::min();

    UrlParser(std::string_view input, const UrlRecord* base);
    Result<UrlRecord> run();

    // Each state reads c, the byte at p (kEof past the end), and returns the pointer after its
    // step, which the machine then increases by one: `return p - 1` reads c again, in the state
    // it moved to. A state that finds the input is no URL returns fail(why).

    // url_parse_scheme_authority.cpp
    Pointer scheme_start(Pointer p, int c);
    Pointer scheme(Pointer p, int c);
    Pointer no_scheme(Pointer p, int c);
    Pointer special_relative_or_authority(Pointer p, int c);
    Pointer path_or_authority(Pointer p, int c);
    Pointer relative(Pointer p, int c);
    Pointer relative_slash(Pointer p, int c);
    Pointer special_authority_slashes(Pointer p, int c);
    Pointer special_authority_ignore_slashes(Pointer p, int c);
    Pointer authority(Pointer p, int c);
    void copy_base_authority();

    // url_parse_host_port.cpp
    Pointer host(Pointer p, int c);
    Pointer port(Pointer p, int c);
    Pointer end_host(Pointer p, State next);

    // url_parse_file.cpp
    Pointer file(Pointer p, int c);
    Pointer file_slash(Pointer p, int c);
    Pointer file_host(Pointer p, int c);

    // url_parse_path.cpp
    Pointer path_start(Pointer p, int c);
    Pointer path(Pointer p, int c);
    Pointer opaque_path(Pointer p, int c);
    void shorten_path();

    // url_parse_query_fragment.cpp
    Pointer query(Pointer p, int c);
    Pointer fragment(Pointer p, int c);

    int at(Pointer i) const {
        return i >= 0 && i < static_cast<Pointer>(in_.size())
                   ? static_cast<unsigned char>(in_[static_cast<std::size_t>(i)])
                   : kEof;
    }
    // The input from `p` on.
    std::string_view remaining(Pointer p) const { return in_.substr(static_cast<std::size_t>(p)); }
    // The pointer of the first byte after `p` that `stop` accepts, or of the end of the input.
    template <class Stop> Pointer scan_after(Pointer p, Stop stop) const {
        std::size_t i = static_cast<std::size_t>(p) + 1;
        while (i < in_.size() && !stop(in_[i]))
            ++i;
        return static_cast<Pointer>(i);
    }
    // The bytes from `p` up to `end`.
    std::string_view bytes(Pointer p, Pointer end) const {
        return in_.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p));
    }
    // The URL's query, or fragment, set to the empty string, read on in its state.
    void start_query() {
        url_.query.emplace();
        state_ = State::query;
    }
    void start_fragment() {
        url_.fragment.emplace();
        state_ = State::fragment;
    }
    Pointer fail(std::string why) {
        failure_ = std::move(why);
        return kFailure;
    }

    std::string cleaned_; // the input when cleaning had to change it
    std::string_view in_;
    const UrlRecord* base_;
    UrlRecord url_;
    State state_ = State::scheme_start;
    std::string buffer_;
    bool at_sign_seen_ = false, inside_brackets_ = false, password_token_seen_ = false;
    std::string failure_;
};

} // namespace lib::url_detail
