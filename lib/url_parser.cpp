/*
 * Cleans the input, then runs the URL state machine over it one byte at a time until a state fails
 * or the pointer reaches the end. The constructor puts the cleaned text into cleaned_ when it had
 * to change, and in_ views either the caller's input or that copy. run hands each byte, or kEof
 * past the end, to the member for state_, which updates url_, buffer_ and the flags and returns
 * the pointer of the last byte it used. The loop adds one to that pointer, so a state can read a
 * byte again or skip ahead.
 */
#include "lib/url_parser.hpp"

#include <algorithm>

#include "lib/text.hpp"

namespace lib::url_detail {

namespace {

// Leading and trailing C0 controls and spaces go, tabs and newlines anywhere go, and bytes
// that are not UTF-8 become U+FFFD. `storage` holds the text when it had to change.
std::string_view clean_input(std::string_view raw, std::string& storage) {
    std::size_t b = 0, e = raw.size();
    // Bytes up to 0x20 are the C0 controls and the space, so "  a\tb " ends up as "ab" once the
    // tab below is removed too.
    while (b < e && static_cast<unsigned char>(raw[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(raw[e - 1]) <= 0x20)
        --e;
    std::string_view s = raw.substr(b, e - b);
    const auto is_tab_or_newline = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
    // The copy is made only when a tab, LF or CR remains; otherwise s keeps viewing raw and
    // nothing is allocated.
    if (std::any_of(s.begin(), s.end(), is_tab_or_newline)) {
        storage.reserve(s.size());
        for (char c : s)
            if (!is_tab_or_newline(c))
                storage += c;
        s = storage;
    }
    // An ASCII start is UTF-8 already, so only the rest needs the check.
    std::size_t ascii_end = 0;
    while (ascii_end < s.size() && static_cast<unsigned char>(s[ascii_end]) < 0x80)
        ++ascii_end;
    if (!utf8_valid(s.substr(ascii_end))) {
        storage = utf8_lossy(s);
        s = storage;
    }
    return s;
}

} // namespace

bool is_special_scheme(std::string_view s) {
    return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

// cleaned_ is declared before in_, so it is built first and in_ can view it.
UrlParser::UrlParser(std::string_view input, const UrlRecord* base)
    : in_(clean_input(input, cleaned_)), base_(base) {}

Result<UrlRecord> UrlParser::parse(std::string_view input, const UrlRecord* base) {
    return UrlParser(input, base).run();
}

Result<UrlRecord> UrlParser::run() {
    const auto n = static_cast<Pointer>(in_.size());
    for (Pointer p = 0;; ++p) {
        const int c = at(p);
        switch (state_) {
        case State::scheme_start:
            p = scheme_start(p, c);
            break;
        case State::scheme:
            p = scheme(p, c);
            break;
        case State::no_scheme:
            p = no_scheme(p, c);
            break;
        case State::special_relative_or_authority:
            p = special_relative_or_authority(p, c);
            break;
        case State::path_or_authority:
            p = path_or_authority(p, c);
            break;
        case State::relative:
            p = relative(p, c);
            break;
        case State::relative_slash:
            p = relative_slash(p, c);
            break;
        case State::special_authority_slashes:
            p = special_authority_slashes(p, c);
            break;
        case State::special_authority_ignore_slashes:
            p = special_authority_ignore_slashes(p, c);
            break;
        case State::authority:
            p = authority(p, c);
            break;
        case State::host:
            p = host(p, c);
            break;
        case State::port:
            p = port(p, c);
            break;
        case State::file:
            p = file(p, c);
            break;
        case State::file_slash:
            p = file_slash(p, c);
            break;
        case State::file_host:
            p = file_host(p, c);
            break;
        case State::path_start:
            p = path_start(p, c);
            break;
        case State::path:
            p = path(p, c);
            break;
        case State::opaque_path:
            p = opaque_path(p, c);
            break;
        case State::query:
            p = query(p, c);
            break;
        case State::fragment:
            p = fragment(p, c);
            break;
        }
        if (p == kFailure)
            return error(std::move(failure_));
        // An input empty after cleaning starts at p=0 with kEof: scheme_start moves to no_scheme
        // and returns -1, which is below n=0, so no_scheme reads kEof next and fails when there is
        // no base.
        if (p >= n)
            break;
    }
    return std::move(url_);
}

} // namespace lib::url_detail
