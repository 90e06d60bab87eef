#pragma once
// Domain names to ASCII, as URL hosts need them.

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lib::url_detail {

// Unicode IDNA processing to ASCII with the choices URLs make: nontransitional mapping, the
// bidirectional-text and joiner rules checked, hyphens, ASCII symbols and DNS lengths not.
// The domain is UTF-8; the error names the first rule it breaks.
Result<std::string> idna_to_ascii(std::string_view domain);

// A URL's domain in ASCII: an ASCII domain is only lowercased, any other goes through
// idna_to_ascii.
Result<std::string> domain_to_ascii(std::string domain);

} // namespace lib::url_detail
