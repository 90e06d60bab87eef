// The path states: segments percent-encoded, "." and ".." resolved as they end, and the opaque
// path of a URL such as "mailto:" or "javascript:".
#include "lib/url_parser.hpp"

#include "lib/url_percent.hpp"

namespace lib::url_detail {

namespace {

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}
bool is_single_dot(std::string_view s) {
    return s == "." || iequals(s, "%2e");
}
bool is_double_dot(std::string_view s) {
    return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

} // namespace

void UrlParser::shorten_path() {
    const std::size_t last = url_.path.rfind('/');
    if (last == std::string::npos)
        return;
    if (url_.scheme == "file" && last == 0 &&
        is_normalized_windows_drive_letter(std::string_view(url_.path).substr(1)))
        return;
    url_.path.erase(last);
}

// path start state
UrlParser::Pointer UrlParser::path_start(Pointer p, int c) {
    if (url_.special) {
        state_ = State::path;
        return c == '/' || c == '\\' ? p : p - 1;
    }
    if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    } else if (c != kEof) {
        state_ = State::path;
        return c == '/' ? p : p - 1;
    }
    return p;
}

// path state
UrlParser::Pointer UrlParser::path(Pointer p, int c) {
    const bool slash = c == '/' || (url_.special && c == '\\');
    if (c != kEof && !slash && c != '?' && c != '#') {
        // The rest of the segment in one step.
        const Pointer end = scan_after(p, [&](char ch) {
            return ch == '/' || ch == '?' || ch == '#' || (url_.special && ch == '\\');
        });
        percent_encode(buffer_, bytes(p, end), EncodeSet::path);
        return end - 1;
    }
    if (is_double_dot(buffer_)) {
        shorten_path();
        if (!slash)
            url_.path += '/';
    } else if (is_single_dot(buffer_)) {
        if (!slash)
            url_.path += '/';
    } else {
        if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_))
            buffer_[1] = ':';
        url_.path += '/';
        url_.path += buffer_;
    }
    buffer_.clear();
    if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    }
    return p;
}

// opaque path state
UrlParser::Pointer UrlParser::opaque_path(Pointer p, int c) {
    if (c == '?') {
        start_query();
        return p;
    }
    if (c == '#') {
        start_fragment();
        return p;
    }
    if (c == kEof)
        return p;
    const Pointer end = scan_after(p, [](char ch) { return ch == '?' || ch == '#'; });
    // A space just before the query or fragment is escaped, so that removing them never leaves
    // the path ending in a space.
    const bool space_before_mark = at(end) != kEof && at(end - 1) == ' ';
    percent_encode(url_.path, bytes(p, space_before_mark ? end - 1 : end), EncodeSet::c0_control);
    if (space_before_mark)
        url_.path += "%20";
    return end - 1;
}

} // namespace lib::url_detail
