// The query and fragment states: each takes the rest of its part, percent-encoded.
#include "lib/url_parser.hpp"

#include <algorithm>

#include "lib/url_percent.hpp"

namespace lib::url_detail {

// query state
UrlParser::Pointer UrlParser::query(Pointer p, int c) {
    if (c == '#') {
        start_fragment();
        return p;
    }
    if (c == kEof)
        return p;
    const auto end = static_cast<Pointer>(std::min(in_.find('#', std::size_t(p)), in_.size()));
    percent_encode(*url_.query, bytes(p, end),
                   url_.special ? EncodeSet::special_query : EncodeSet::query);
    return end - 1;
}

// fragment state
UrlParser::Pointer UrlParser::fragment(Pointer p, int c) {
    if (c == kEof)
        return p;
    percent_encode(*url_.fragment, remaining(p), EncodeSet::fragment);
    return static_cast<Pointer>(in_.size()) - 1;
}

} // namespace lib::url_detail
