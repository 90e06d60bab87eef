// The file states: a file URL takes its host and, with a Windows drive letter, its drive from a
// file base, and "localhost" is no host.
#include "lib/url_parser.hpp"

#include "lib/url_host.hpp"

namespace lib::url_detail {

namespace {

// True for a drive letter such as "C:" or "c|" that is the whole text or is followed by '/', a
// backslash, '?' or '#'; "C:x" gives false, as the drive is then only the start of a longer
// segment.
bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2)))
        return false;
    if (s.size() == 2)
        return true;
    const char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

std::string_view first_segment(std::string_view path) {
    if (path.empty())
        return {};
    // The segment after the leading '/' up to the next one: "/C:/a" and "/C:" both give "C:" (find
    // returns npos for the second), and an empty path gives "".
    const std::size_t end = path.find('/', 1);
    return path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

} // namespace

// file state
UrlParser::Pointer UrlParser::file(Pointer p, int c) {
    url_.scheme = "file";
    url_.special = true;
    // The host starts as the empty string, not as none.
    url_.host.emplace();
    if (c == '/' || c == '\\') {
        state_ = State::file_slash;
        return p;
    }
    if (!base_ || base_->scheme != "file") {
        state_ = State::path;
        return p - 1;
    }
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    } else if (c != kEof) {
        url_.query.reset();
        if (!starts_with_windows_drive_letter(remaining(p)))
            shorten_path();
        else
            url_.path.clear();
        state_ = State::path;
        return p - 1;
    }
    return p;
}

// file slash state
UrlParser::Pointer UrlParser::file_slash(Pointer p, int c) {
    if (c == '/' || c == '\\') {
        state_ = State::file_host;
        return p;
    }
    if (base_ && base_->scheme == "file") {
        url_.host = base_->host;
        const std::string_view drive = first_segment(base_->path);
        // Input "/x" against a file base keeps the base's drive: base path "/C:/a" puts "/C:" in
        // the path, and the path state then adds "/x"; a drive in the input itself takes its
        // place.
        if (!starts_with_windows_drive_letter(remaining(p)) &&
            is_normalized_windows_drive_letter(drive)) {
            url_.path += '/';
            url_.path += drive;
        }
    }
    state_ = State::path;
    return p - 1;
}

// file host state
UrlParser::Pointer UrlParser::file_host(Pointer p, int c) {
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
        buffer_ += static_cast<char>(c);
        return p;
    }
    if (is_windows_drive_letter(buffer_)) {
        // The drive letter stays in the buffer and becomes the first segment.
        state_ = State::path;
        return p - 1;
    }
    if (!buffer_.empty()) {
        auto host = parse_host(buffer_, false);
        if (!host)
            return fail(host.error().message);
        if (*host == "localhost")
            host->clear();
        url_.host = std::move(*host);
        buffer_.clear();
    } else {
        url_.host.emplace();
    }
    state_ = State::path_start;
    return p - 1;
}

} // namespace lib::url_detail
