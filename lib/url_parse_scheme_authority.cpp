// The states from the scheme to the authority: which kind of URL this is, what it takes from
// the base, and the userinfo.
#include "lib/url_parser.hpp"

#include "lib/url_percent.hpp"

namespace lib::url_detail {

namespace {

bool is_scheme_byte(int c) {
    return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

} // namespace

// scheme start state
UrlParser::Pointer UrlParser::scheme_start(Pointer p, int c) {
    // A scheme must start with a letter; anything else, such as "/a" or "1a", is read again from
    // the same byte as a scheme-less URL.
    if (is_ascii_alpha(c)) {
        buffer_ += ascii_lower(c);
        state_ = State::scheme;
        return p;
    }
    state_ = State::no_scheme;
    return p - 1;
}

// scheme state
UrlParser::Pointer UrlParser::scheme(Pointer p, int c) {
    if (is_scheme_byte(c)) {
        // The rest of the scheme in one step.
        const Pointer end = scan_after(p, [](char ch) { return !is_scheme_byte(ch); });
        for (char ch : bytes(p, end))
            buffer_ += ascii_lower(ch);
        return end - 1;
    }
    if (c == ':') {
        url_.scheme = std::move(buffer_);
        buffer_.clear();
        url_.special = is_special_scheme(url_.scheme);
        if (url_.scheme == "file") {
            state_ = State::file;
        } else if (url_.special && base_ && base_->scheme == url_.scheme) {
            // A special scheme equal to the base's may still be relative, as "http:x" is, so the
            // next state chooses between relative and authority.
            state_ = State::special_relative_or_authority;
        } else if (url_.special) {
            state_ = State::special_authority_slashes;
        } else if (at(p + 1) == '/') {
            state_ = State::path_or_authority;
            return p + 1;
        } else {
            // A non-special scheme with no '/' after the ':', as in "mailto:x", has an opaque
            // path.
            url_.opaque = true;
            state_ = State::opaque_path;
        }
        return p;
    }
    // Starts over, from the first byte.
    buffer_.clear();
    state_ = State::no_scheme;
    // "a b:c" stops at the space: the buffer is dropped and -1 makes the loop read byte 0 again as
    // a scheme-less URL.
    return -1;
}

// no scheme state
UrlParser::Pointer UrlParser::no_scheme(Pointer p, int c) {
    if (!base_)
        return fail("relative URL without a base");
    // A base with an opaque path takes only a fragment: "#x" against "mailto:a" keeps the base's
    // scheme, path and query and reads "x" as the fragment.
    if (base_->opaque && c != '#')
        return fail("relative URL against a base with an opaque path");
    if (base_->opaque) {
        url_.scheme = base_->scheme;
        url_.special = base_->special;
        url_.path = base_->path;
        url_.opaque = true;
        url_.query = base_->query;
        start_fragment();
        return p;
    }
    // Anything else is relative to the base, through the file states for a file base, with c read
    // again there.
    state_ = base_->scheme == "file" ? State::file : State::relative;
    return p - 1;
}

// special relative or authority state
UrlParser::Pointer UrlParser::special_relative_or_authority(Pointer p, int c) {
    if (c == '/' && at(p + 1) == '/') {
        state_ = State::special_authority_ignore_slashes;
        return p + 1;
    }
    state_ = State::relative;
    return p - 1;
}

// path or authority state
UrlParser::Pointer UrlParser::path_or_authority(Pointer p, int c) {
    if (c == '/') {
        state_ = State::authority;
        return p;
    }
    state_ = State::path;
    return p - 1;
}

// Called only from relative and relative_slash, which are reached only after no_scheme or the
// scheme state found a base, so base_ is non-null here.
void UrlParser::copy_base_authority() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
}

// relative state
UrlParser::Pointer UrlParser::relative(Pointer p, int c) {
    url_.scheme = base_->scheme;
    url_.special = base_->special;
    if (c == '/' || (url_.special && c == '\\')) {
        state_ = State::relative_slash;
        return p;
    }
    copy_base_authority();
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    } else if (c != kEof) {
        // Base path "/a/b" with input "c": the base's query goes and the last segment is dropped,
        // giving "/a", to which the path state adds "/c".
        url_.query.reset();
        shorten_path();
        state_ = State::path;
        return p - 1;
    }
    return p;
}

// relative slash state
UrlParser::Pointer UrlParser::relative_slash(Pointer p, int c) {
    // A second slash starts the authority, as in "//h" against a base; for special schemes a
    // backslash counts as a slash.
    if (url_.special && (c == '/' || c == '\\')) {
        state_ = State::special_authority_ignore_slashes;
        return p;
    }
    if (c == '/') {
        state_ = State::authority;
        return p;
    }
    // Input "/x" keeps the base's userinfo, host and port but not its path, which the path state
    // builds from this byte.
    copy_base_authority();
    state_ = State::path;
    return p - 1;
}

// special authority slashes state
UrlParser::Pointer UrlParser::special_authority_slashes(Pointer p, int c) {
    state_ = State::special_authority_ignore_slashes;
    // With "//" both slashes are consumed; otherwise the byte is read again and the next state
    // skips any slashes or backslashes.
    return c == '/' && at(p + 1) == '/' ? p + 1 : p - 1;
}

// special authority ignore slashes state
UrlParser::Pointer UrlParser::special_authority_ignore_slashes(Pointer p, int c) {
    if (c == '/' || c == '\\')
        return p;
    state_ = State::authority;
    return p - 1;
}

// authority state
UrlParser::Pointer UrlParser::authority(Pointer p, int c) {
    if (c == '@') {
        // buffer_ holds only the bytes since the last '@', so a later '@' turns the earlier one
        // into "%40" at its front: "a:b@c@h" gives username "a" and password "b%40c".
        if (at_sign_seen_)
            buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (char ch : buffer_) {
            // Only the first ':' in all of the userinfo splits it; any later one is escaped into
            // the password.
            if (ch == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            percent_encode_byte(password_token_seen_ ? url_.password : url_.username,
                                static_cast<unsigned char>(ch), EncodeSet::userinfo);
        }
        buffer_.clear();
        return p;
    }
    if (c == kEof || c == '/' || c == '?' || c == '#' || (url_.special && c == '\\')) {
        if (at_sign_seen_ && buffer_.empty())
            return fail("empty host");
        // Back to the start of the host, which the host state reads again.
        const Pointer host_start = p - static_cast<Pointer>(buffer_.size());
        buffer_.clear();
        state_ = State::host;
        return host_start - 1;
    }
    // The rest of the authority, up to an '@' or its end, in one step.
    const Pointer end = scan_after(p, [&](char ch) {
        return ch == '@' || ch == '/' || ch == '?' || ch == '#' || (url_.special && ch == '\\');
    });
    buffer_.append(bytes(p, end));
    return end - 1;
}

} // namespace lib::url_detail
