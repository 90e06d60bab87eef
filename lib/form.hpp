#pragma once
// application/x-www-form-urlencoded, as the WHATWG URL Standard reads and writes it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lib {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Splits on '&', reads '+' as a space, resolves percent escapes; invalid UTF-8 becomes U+FFFD.
FormPairs form_parse(std::string_view input);

// ASCII alphanumerics and "*-._" stay, a space becomes '+', every other byte is %XX (upper hex).
std::string form_serialize(const FormPairs& pairs);

} // namespace lib
