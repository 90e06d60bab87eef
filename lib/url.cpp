/*
 * Url keeps one serialised string plus offsets into it, and UrlBuilder converts between that form
 * and the parser's UrlRecord. Parsing turns any base into a record, lets UrlParser produce a new
 * record, and has build serialise it while noting each component's offset. Accessors only slice
 * href_ at those offsets. set_query round-trips through a record: take it out, change the query,
 * rebuild, and replace the Url only when the rebuild succeeds.
 */
#include "lib/url.hpp"

#include <limits>
#include <utility>

#include "lib/text.hpp"
#include "lib/url_parser.hpp"
#include "lib/url_percent.hpp"

namespace lib {

using url_detail::EncodeSet;
using url_detail::percent_encode;
using Record = url_detail::UrlRecord;

// Moves between Url and the parse record; a friend of Url.
struct UrlBuilder {
    static Result<Url> build(const Record& r) {
        Url u;
        std::string& h = u.href_;
        // The extra 16 bytes cover the separators ("//", ':', '@', '?', '#', "/.") and the port
        // digits.
        h.reserve(r.scheme.size() + r.username.size() + r.password.size() +
                  (r.host ? r.host->size() : 0) + r.path.size() + (r.query ? r.query->size() : 0) +
                  (r.fragment ? r.fragment->size() : 0) + 16);
        h += r.scheme;
        // Offsets are narrowed to 32 bits as they are taken. The length check at the end discards
        // any result whose offsets might have been cut short.
        u.scheme_end_ = static_cast<std::uint32_t>(h.size());
        h += ':';
        u.has_host_ = r.host.has_value();
        if (r.host) {
            h += "//";
            h += r.username;
            // The username ends where ":password@", a lone '@' or the host itself begins;
            // password() tests the byte here.
            u.username_end_ = static_cast<std::uint32_t>(h.size());
            if (!r.password.empty()) {
                h += ':';
                h += r.password;
            }
            // With no credentials no '@' is written, so host_start_ equals username_end_.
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
    // base_record lives in this frame, so the pointer handed to the parser stays valid for the
    // whole call.
    auto record = url_detail::UrlParser::parse(input, base ? &*base_record : nullptr);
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
    // Adding 3 skips the ':' and "//" that follow the scheme.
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
    // The path runs up to the '?', else the '#', else the end of href_.
    const std::size_t end = query_start_      ? *query_start_
                            : fragment_start_ ? *fragment_start_
                                              : href_.size();
    return std::string_view(href_).substr(path_start_, end - path_start_);
}

std::optional<std::string_view> Url::query() const {
    if (!query_start_)
        return std::nullopt;
    const std::size_t end = fragment_start_ ? *fragment_start_ : href_.size();
    // Adding 1 skips the '?' itself.
    return std::string_view(href_).substr(*query_start_ + 1, end - *query_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
    if (!fragment_start_)
        return std::nullopt;
    return std::string_view(href_).substr(*fragment_start_ + 1);
}

bool Url::special() const {
    return url_detail::is_special_scheme(scheme());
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
        // Special schemes use the special_query set, others the query set.
        percent_encode(*r.query, kept, r.special ? EncodeSet::special_query : EncodeSet::query);
    }
    auto built = UrlBuilder::build(r);
    // When the rebuild fails (URL too long), the Url is left unchanged.
    if (built)
        *this = std::move(*built);
}

} // namespace lib
