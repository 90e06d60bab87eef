#pragma once
// UTF-8 and UTF-16 text.

#include <cstddef>
#include <string>
#include <string_view>

namespace lib {

// One step of UTF-8 decoding at the start of a non-empty byte string: a character and its length
// in bytes, or, for a maximal invalid subpart, valid == false, U+FFFD and the subpart's length.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
    bool valid;
};
Utf8Char utf8_next(std::string_view bytes);

bool utf8_valid(std::string_view bytes);

// Each maximal invalid subpart becomes U+FFFD (the WHATWG "UTF-8 decode" replacement rule).
std::string utf8_lossy(std::string_view bytes);

// Little-endian UTF-16 to UTF-8: an odd last byte is ignored, an unpaired surrogate becomes U+FFFD.
std::string utf16le_to_utf8(std::string_view bytes);

// Strips the Unicode White_Space characters from both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view utf8);

// Resolves %XX escapes (anything else, malformed escapes included, is kept as it is).
std::string percent_decode(std::string_view text);

// The value of an ASCII hexadecimal digit, or -1.
int hex_value(char c);

// Lower-case hexadecimal, two digits a byte.
std::string hex_lower(std::string_view bytes);

// The text as a quoted literal: '"' and '\' get a backslash, controls become \n, \t, \r, \0 or
// \u{XX}; every other character stands unchanged (an invalid UTF-8 subpart is written as U+FFFD,
// so the literal is always valid UTF-8).
std::string quoted_literal(std::string_view utf8);

} // namespace lib
