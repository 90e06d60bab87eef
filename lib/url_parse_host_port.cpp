// The host and port states: the host text goes to the host parser, the port is checked and
// dropped when it is the scheme's default.
#include "lib/url_parser.hpp"

#include "lib/url_host.hpp"

namespace lib::url_detail {

namespace {

int default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return -1;
}

} // namespace

// The buffer parsed as the URL's host, and on to `next` with the pointer at `p`.
UrlParser::Pointer UrlParser::end_host(Pointer p, State next) {
    auto host = parse_host(buffer_, !url_.special);
    if (!host)
        return fail(host.error().message);
    url_.host = std::move(*host);
    buffer_.clear();
    state_ = next;
    return p;
}

// host state (also the hostname state)
UrlParser::Pointer UrlParser::host(Pointer p, int c) {
    if (c == ':' && !inside_brackets_) {
        if (buffer_.empty())
            return fail("empty host");
        return end_host(p, State::port);
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (url_.special && c == '\\')) {
        if (url_.special && buffer_.empty())
            return fail("empty host");
        return end_host(p - 1, State::path_start);
    }
    if (c == '[')
        inside_brackets_ = true;
    if (c == ']')
        inside_brackets_ = false;
    // The rest of the host, up to a byte that may end it or change the brackets, in one step.
    const Pointer end = scan_after(p, [&](char ch) {
        return ch == ':' || ch == '[' || ch == ']' || ch == '/' || ch == '?' || ch == '#' ||
               (url_.special && ch == '\\');
    });
    buffer_.append(bytes(p, end));
    return end - 1;
}

// port state
UrlParser::Pointer UrlParser::port(Pointer p, int c) {
    if (is_ascii_digit(c)) {
        buffer_ += static_cast<char>(c);
        return p;
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (url_.special && c == '\\')) {
        if (!buffer_.empty()) {
            long value = 0;
            for (char d : buffer_) {
                value = value * 10 + (d - '0');
                if (value > 65535)
                    return fail("invalid port number");
            }
            if (value == default_port(url_.scheme))
                url_.port.reset();
            else
                url_.port = static_cast<std::uint16_t>(value);
            buffer_.clear();
        }
        state_ = State::path_start;
        return p - 1;
    }
    return fail("invalid port number");
}

} // namespace lib::url_detail
