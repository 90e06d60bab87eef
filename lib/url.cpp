#include "lib/url.hpp"

#include <limits>
#include <utility>

#include "lib/text.hpp"
#include "lib/url_host.hpp"
#include "lib/url_percent.hpp"

namespace lib {

using url_detail::EncodeSet;
using url_detail::percent_encode;
using url_detail::percent_encode_byte;

namespace {

// A URL while it is being parsed. `path` is the opaque path text, or else every segment
// preceded by '/' (so "" is no segment and "/" is one empty segment).
struct Record {
    std::string scheme, username, password;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    std::string path;
    bool opaque = false;
    bool special = false;
    std::optional<std::string> query, fragment;
};

bool is_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
char lower(int c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
}

bool is_special_scheme(std::string_view s) {
    return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

int default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return -1;
}

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}
bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2)))
        return false;
    if (s.size() == 2)
        return true;
    const char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}
bool is_single_dot(std::string_view s) {
    return s == "." || iequals(s, "%2e");
}
bool is_double_dot(std::string_view s) {
    return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

std::string_view first_segment(std::string_view path) {
    if (path.empty())
        return {};
    const std::size_t end = path.find('/', 1);
    return path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

void shorten_path(Record& url) {
    const std::size_t last = url.path.rfind('/');
    if (last == std::string::npos)
        return;
    if (url.scheme == "file" && last == 0 &&
        is_normalized_windows_drive_letter(std::string_view(url.path).substr(1)))
        return;
    url.path.erase(last);
}

// Index of the first byte at or after `from` that `stop` accepts, or the size of `in`.
template <class Stop> std::size_t scan(std::string_view in, std::size_t from, Stop stop) {
    while (from < in.size() && !stop(in[from]))
        ++from;
    return from;
}

// Leading and trailing C0 controls and spaces go, tabs and newlines anywhere go, and bytes
// that are not UTF-8 become U+FFFD. `storage` holds the text when it had to change.
std::string_view clean_input(std::string_view raw, std::string& storage) {
    std::size_t b = 0, e = raw.size();
    while (b < e && static_cast<unsigned char>(raw[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(raw[e - 1]) <= 0x20)
        --e;
    std::string_view s = raw.substr(b, e - b);
    const auto tab_or_newline = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
    if (scan(s, 0, tab_or_newline) < s.size()) {
        storage.reserve(s.size());
        for (char c : s)
            if (c != '\t' && c != '\n' && c != '\r')
                storage += c;
        s = storage;
    }
    if (!utf8_valid(s)) {
        storage = utf8_lossy(s);
        s = storage;
    }
    return s;
}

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

constexpr int kEof = -1;

Result<Record> parse_record(std::string_view in, const Record* base) {
    Record url;
    State state = State::scheme_start;
    std::string buffer;
    bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
    const auto n = static_cast<std::ptrdiff_t>(in.size());
    std::ptrdiff_t p = 0;
    const auto at = [&](std::ptrdiff_t i) {
        return i >= 0 && i < n ? static_cast<unsigned char>(in[i]) : kEof;
    };
    const auto copy_authority = [&] {
        url.username = base->username;
        url.password = base->password;
        url.host = base->host;
        url.port = base->port;
    };

    for (;; ++p) {
        const int c = at(p);
        switch (state) {
        case State::scheme_start:
            if (is_alpha(c)) {
                buffer += lower(c);
                state = State::scheme;
            } else {
                state = State::no_scheme;
                --p;
            }
            break;

        case State::scheme:
            if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
                buffer += lower(c);
            } else if (c == ':') {
                url.scheme = std::move(buffer);
                buffer.clear();
                url.special = is_special_scheme(url.scheme);
                if (url.scheme == "file") {
                    state = State::file;
                } else if (url.special && base && base->scheme == url.scheme) {
                    state = State::special_relative_or_authority;
                } else if (url.special) {
                    state = State::special_authority_slashes;
                } else if (at(p + 1) == '/') {
                    state = State::path_or_authority;
                    ++p;
                } else {
                    url.opaque = true;
                    state = State::opaque_path;
                }
            } else {
                buffer.clear();
                state = State::no_scheme;
                p = -1;
            }
            break;

        case State::no_scheme:
            if (!base)
                return error("relative URL without a base");
            if (base->opaque && c != '#')
                return error("relative URL against a base with an opaque path");
            if (base->opaque) {
                url.scheme = base->scheme;
                url.special = base->special;
                url.path = base->path;
                url.opaque = true;
                url.query = base->query;
                url.fragment.emplace();
                state = State::fragment;
            } else {
                state = base->scheme == "file" ? State::file : State::relative;
                --p;
            }
            break;

        case State::special_relative_or_authority:
            if (c == '/' && at(p + 1) == '/') {
                state = State::special_authority_ignore_slashes;
                ++p;
            } else {
                state = State::relative;
                --p;
            }
            break;

        case State::path_or_authority:
            if (c == '/') {
                state = State::authority;
            } else {
                state = State::path;
                --p;
            }
            break;

        case State::relative:
            url.scheme = base->scheme;
            url.special = base->special;
            if (c == '/' || (url.special && c == '\\')) {
                state = State::relative_slash;
            } else {
                copy_authority();
                url.path = base->path;
                url.query = base->query;
                if (c == '?') {
                    url.query.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment.emplace();
                    state = State::fragment;
                } else if (c != kEof) {
                    url.query.reset();
                    shorten_path(url);
                    state = State::path;
                    --p;
                }
            }
            break;

        case State::relative_slash:
            if (url.special && (c == '/' || c == '\\')) {
                state = State::special_authority_ignore_slashes;
            } else if (c == '/') {
                state = State::authority;
            } else {
                copy_authority();
                state = State::path;
                --p;
            }
            break;

        case State::special_authority_slashes:
            state = State::special_authority_ignore_slashes;
            if (c == '/' && at(p + 1) == '/')
                ++p;
            else
                --p;
            break;

        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state = State::authority;
                --p;
            }
            break;

        case State::authority:
            if (c == '@') {
                if (at_sign_seen)
                    buffer.insert(0, "%40");
                at_sign_seen = true;
                for (char ch : buffer) {
                    if (ch == ':' && !password_token_seen) {
                        password_token_seen = true;
                        continue;
                    }
                    percent_encode_byte(password_token_seen ? url.password : url.username,
                                        static_cast<unsigned char>(ch), EncodeSet::userinfo);
                }
                buffer.clear();
            } else if (c == kEof || c == '/' || c == '?' || c == '#' ||
                       (url.special && c == '\\')) {
                if (at_sign_seen && buffer.empty())
                    return error("empty host");
                p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
                buffer.clear();
                state = State::host;
            } else {
                const std::size_t end = scan(in, std::size_t(p) + 1, [&](char ch) {
                    return ch == '@' || ch == '/' || ch == '?' || ch == '#' ||
                           (url.special && ch == '\\');
                });
                buffer.append(in.substr(std::size_t(p), end - std::size_t(p)));
                p = static_cast<std::ptrdiff_t>(end) - 1;
            }
            break;

        case State::host:
            if (c == ':' && !inside_brackets) {
                if (buffer.empty())
                    return error("empty host");
                auto host = url_detail::parse_host(buffer, !url.special);
                if (!host)
                    return host.error();
                url.host = std::move(*host);
                buffer.clear();
                state = State::port;
            } else if (c == kEof || c == '/' || c == '?' || c == '#' ||
                       (url.special && c == '\\')) {
                --p;
                if (url.special && buffer.empty())
                    return error("empty host");
                auto host = url_detail::parse_host(buffer, !url.special);
                if (!host)
                    return host.error();
                url.host = std::move(*host);
                buffer.clear();
                state = State::path_start;
            } else {
                if (c == '[')
                    inside_brackets = true;
                if (c == ']')
                    inside_brackets = false;
                const std::size_t end = scan(in, std::size_t(p) + 1, [&](char ch) {
                    return ch == ':' || ch == '[' || ch == ']' || ch == '/' || ch == '?' ||
                           ch == '#' || (url.special && ch == '\\');
                });
                buffer.append(in.substr(std::size_t(p), end - std::size_t(p)));
                p = static_cast<std::ptrdiff_t>(end) - 1;
            }
            break;

        case State::port:
            if (is_digit(c)) {
                buffer += static_cast<char>(c);
            } else if (c == kEof || c == '/' || c == '?' || c == '#' ||
                       (url.special && c == '\\')) {
                if (!buffer.empty()) {
                    long value = 0;
                    for (char d : buffer) {
                        value = value * 10 + (d - '0');
                        if (value > 65535)
                            return error("invalid port number");
                    }
                    if (value == default_port(url.scheme))
                        url.port.reset();
                    else
                        url.port = static_cast<std::uint16_t>(value);
                    buffer.clear();
                }
                state = State::path_start;
                --p;
            } else {
                return error("invalid port number");
            }
            break;

        case State::file:
            url.scheme = "file";
            url.special = true;
            url.host.emplace();
            if (c == '/' || c == '\\') {
                state = State::file_slash;
            } else if (base && base->scheme == "file") {
                url.host = base->host;
                url.path = base->path;
                url.query = base->query;
                if (c == '?') {
                    url.query.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment.emplace();
                    state = State::fragment;
                } else if (c != kEof) {
                    url.query.reset();
                    if (!starts_with_windows_drive_letter(in.substr(std::size_t(p))))
                        shorten_path(url);
                    else
                        url.path.clear();
                    state = State::path;
                    --p;
                }
            } else {
                state = State::path;
                --p;
            }
            break;

        case State::file_slash:
            if (c == '/' || c == '\\') {
                state = State::file_host;
            } else {
                if (base && base->scheme == "file") {
                    url.host = base->host;
                    const std::string_view drive = first_segment(base->path);
                    if (!starts_with_windows_drive_letter(in.substr(std::size_t(p))) &&
                        is_normalized_windows_drive_letter(drive)) {
                        url.path += '/';
                        url.path += drive;
                    }
                }
                state = State::path;
                --p;
            }
            break;

        case State::file_host:
            if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
                --p;
                if (is_windows_drive_letter(buffer)) {
                    // The drive letter stays in the buffer and becomes the first segment.
                    state = State::path;
                } else if (buffer.empty()) {
                    url.host.emplace();
                    state = State::path_start;
                } else {
                    auto host = url_detail::parse_host(buffer, false);
                    if (!host)
                        return host.error();
                    if (*host == "localhost")
                        host->clear();
                    url.host = std::move(*host);
                    buffer.clear();
                    state = State::path_start;
                }
            } else {
                buffer += static_cast<char>(c);
            }
            break;

        case State::path_start:
            if (url.special) {
                state = State::path;
                if (c != '/' && c != '\\')
                    --p;
            } else if (c == '?') {
                url.query.emplace();
                state = State::query;
            } else if (c == '#') {
                url.fragment.emplace();
                state = State::fragment;
            } else if (c != kEof) {
                state = State::path;
                if (c != '/')
                    --p;
            }
            break;

        case State::path: {
            const bool slash = c == '/' || (url.special && c == '\\');
            if (c == kEof || slash || c == '?' || c == '#') {
                if (is_double_dot(buffer)) {
                    shorten_path(url);
                    if (!slash)
                        url.path += '/';
                } else if (is_single_dot(buffer)) {
                    if (!slash)
                        url.path += '/';
                } else {
                    if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer))
                        buffer[1] = ':';
                    url.path += '/';
                    url.path += buffer;
                }
                buffer.clear();
                if (c == '?') {
                    url.query.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment.emplace();
                    state = State::fragment;
                }
            } else {
                // The rest of the segment in one step.
                const std::size_t end = scan(in, std::size_t(p) + 1, [&](char ch) {
                    return ch == '/' || ch == '?' || ch == '#' || (url.special && ch == '\\');
                });
                percent_encode(buffer, in.substr(std::size_t(p), end - std::size_t(p)),
                               EncodeSet::path);
                p = static_cast<std::ptrdiff_t>(end) - 1;
            }
            break;
        }

        case State::opaque_path:
            if (c == '?') {
                url.query.emplace();
                state = State::query;
            } else if (c == '#') {
                url.fragment.emplace();
                state = State::fragment;
            } else if (c != kEof) {
                const std::size_t end =
                    scan(in, std::size_t(p), [](char ch) { return ch == '?' || ch == '#'; });
                // A space just before the query or fragment is escaped, so that removing them
                // never leaves the path ending in a space.
                const bool space_before_mark = end < in.size() && in[end - 1] == ' ';
                const std::size_t text_end = space_before_mark ? end - 1 : end;
                percent_encode(url.path, in.substr(std::size_t(p), text_end - std::size_t(p)),
                               EncodeSet::c0_control);
                if (space_before_mark)
                    url.path += "%20";
                p = static_cast<std::ptrdiff_t>(end) - 1;
            }
            break;

        case State::query:
            if (c == '#') {
                url.fragment.emplace();
                state = State::fragment;
            } else if (c != kEof) {
                const std::size_t end = std::min(in.find('#', std::size_t(p)), in.size());
                percent_encode(*url.query, in.substr(std::size_t(p), end - std::size_t(p)),
                               url.special ? EncodeSet::special_query : EncodeSet::query);
                p = static_cast<std::ptrdiff_t>(end) - 1;
            }
            break;

        case State::fragment:
            if (c != kEof) {
                percent_encode(*url.fragment, in.substr(std::size_t(p)), EncodeSet::fragment);
                p = n - 1;
            }
            break;
        }
        if (p >= n)
            break;
    }
    return url;
}

} // namespace

// Moves between Url and the parse record; a friend of Url.
struct UrlBuilder {
    static Result<Url> build(const Record& r) {
        Url u;
        std::string& h = u.href_;
        h.reserve(r.scheme.size() + r.username.size() + r.password.size() +
                  (r.host ? r.host->size() : 0) + r.path.size() + (r.query ? r.query->size() : 0) +
                  (r.fragment ? r.fragment->size() : 0) + 16);
        h += r.scheme;
        u.scheme_end_ = static_cast<std::uint32_t>(h.size());
        h += ':';
        u.has_host_ = r.host.has_value();
        if (r.host) {
            h += "//";
            h += r.username;
            u.username_end_ = static_cast<std::uint32_t>(h.size());
            if (!r.password.empty()) {
                h += ':';
                h += r.password;
            }
            if (!r.username.empty() || !r.password.empty())
                h += '@';
            u.host_start_ = static_cast<std::uint32_t>(h.size());
            h += *r.host;
            u.host_end_ = static_cast<std::uint32_t>(h.size());
            if (r.port) {
                h += ':';
                h += std::to_string(*r.port);
            }
        } else if (!r.opaque && r.path.size() > 1 && r.path[0] == '/' && r.path[1] == '/') {
            // Keeps "//" at the start of the path from reading as an authority.
            h += "/.";
        }
        u.port_ = r.port;
        u.opaque_path_ = r.opaque;
        u.path_start_ = static_cast<std::uint32_t>(h.size());
        h += r.path;
        if (r.query) {
            u.query_start_ = static_cast<std::uint32_t>(h.size());
            h += '?';
            h += *r.query;
        }
        if (r.fragment) {
            u.fragment_start_ = static_cast<std::uint32_t>(h.size());
            h += '#';
            h += *r.fragment;
        }
        if (h.size() > std::numeric_limits<std::uint32_t>::max())
            return error("URL too long");
        return u;
    }

    static Record record(const Url& u) {
        Record r;
        r.scheme = u.scheme();
        r.special = u.special();
        r.username = u.username();
        r.password = u.password();
        if (auto host = u.host())
            r.host = std::string(*host);
        r.port = u.port_;
        r.path = u.path();
        r.opaque = u.opaque_path_;
        if (auto q = u.query())
            r.query = std::string(*q);
        if (auto f = u.fragment())
            r.fragment = std::string(*f);
        return r;
    }
};

Result<Url> Url::parse(std::string_view input, const Url* base) {
    std::optional<Record> base_record;
    if (base)
        base_record = UrlBuilder::record(*base);
    std::string storage;
    auto record = parse_record(clean_input(input, storage), base ? &*base_record : nullptr);
    if (!record)
        return record.error();
    return UrlBuilder::build(*record);
}

std::string_view Url::scheme() const {
    return std::string_view(href_).substr(0, scheme_end_);
}

std::string_view Url::username() const {
    if (!has_host_)
        return {};
    return std::string_view(href_).substr(scheme_end_ + 3, username_end_ - scheme_end_ - 3);
}

std::string_view Url::password() const {
    if (!has_host_ || username_end_ >= host_start_ || href_[username_end_] != ':')
        return {};
    return std::string_view(href_).substr(username_end_ + 1, host_start_ - username_end_ - 2);
}

std::optional<std::string_view> Url::host() const {
    if (!has_host_)
        return std::nullopt;
    return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::optional<std::uint16_t> Url::port() const {
    return port_;
}

std::string_view Url::path() const {
    const std::size_t end = query_start_      ? *query_start_
                            : fragment_start_ ? *fragment_start_
                                              : href_.size();
    return std::string_view(href_).substr(path_start_, end - path_start_);
}

std::optional<std::string_view> Url::query() const {
    if (!query_start_)
        return std::nullopt;
    const std::size_t end = fragment_start_ ? *fragment_start_ : href_.size();
    return std::string_view(href_).substr(*query_start_ + 1, end - *query_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
    if (!fragment_start_)
        return std::nullopt;
    return std::string_view(href_).substr(*fragment_start_ + 1);
}

bool Url::special() const {
    return is_special_scheme(scheme());
}

bool Url::has_opaque_path() const {
    return opaque_path_;
}

void Url::set_query(std::optional<std::string_view> query) {
    Record r = UrlBuilder::record(*this);
    if (!query || query->empty()) {
        r.query.reset();
    } else {
        std::string valid;
        std::string_view text = *query;
        if (!utf8_valid(text)) {
            valid = utf8_lossy(text);
            text = valid;
        }
        if (text.front() == '?')
            text.remove_prefix(1);
        std::string kept;
        for (char c : text)
            if (c != '\t' && c != '\n' && c != '\r')
                kept += c;
        r.query.emplace();
        percent_encode(*r.query, kept, r.special ? EncodeSet::special_query : EncodeSet::query);
    }
    auto built = UrlBuilder::build(r);
    if (built)
        *this = std::move(*built);
}

} // namespace lib
