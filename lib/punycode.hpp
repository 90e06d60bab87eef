#pragma once
// Punycode: Unicode labels as letters, digits and hyphens, for domain names.

#include <optional>
#include <string>
#include <string_view>

namespace lib::punycode {

// The encoded label (without any "xn--" prefix); none when the label is too long to encode.
std::optional<std::string> encode(std::u32string_view label);

// The label the text (without "xn--") encodes; none when it is not valid Punycode.
std::optional<std::u32string> decode(std::string_view text);

} // namespace lib::punycode
