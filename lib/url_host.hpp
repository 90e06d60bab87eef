#pragma once
// Host parsing for URLs: domains (to ASCII), IPv4, IPv6 and opaque hosts.

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lib::url_detail {

// Parses the host text of a URL and returns it serialised ("[::1]", "127.0.0.1",
// "xn--bcher-kva.example"). Hosts of non-special schemes are kept as written, percent-encoded.
Result<std::string> parse_host(std::string_view input, bool not_special);

} // namespace lib::url_detail
