/*
 * Decodes UTF-8 one character at a time with utf8_next. The validating, repairing and quoting
 * routines all drive it in a loop, each dropping the returned length before the next step.
 * append_utf8 is the shared encoder for U+FFFD and for decoded UTF-16. Trimming matches the
 * encoded White_Space characters byte for byte. Hex and percent escapes convert between bytes and
 * text.
 */
#include "lib/text.hpp"

#include <array>
#include <cstdint>

namespace lib {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Picks the encoding length from the code point's range. For example, U+00E9 gives 0xC0|(0xE9>>6)
// = 0xC3, then 0x80|0x29 = 0xA9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The White_Space characters, UTF-8 encoded; none is a suffix or prefix of another.
constexpr std::array<std::string_view, 25> white_space = {
    "\x09",         "\x0A",         "\x0B",         "\x0C",         "\x0D",
    "\x20",         "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
    "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// Returns 0 when the text does not start with white space, which ends the trimming loop.
std::size_t white_space_prefix(std::string_view s) {
    for (auto ws : white_space)
        if (s.starts_with(ws))
            return ws.size();
    return 0;
}

std::size_t white_space_suffix(std::string_view s) {
    for (auto ws : white_space)
        if (s.ends_with(ws))
            return ws.size();
    return 0;
}

constexpr char hex_digits[] = "0123456789abcdef";

} // namespace

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Utf8Char utf8_next(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t needed = 0;
    // Only the first continuation byte has a narrowed range. For example, after E0 it must be
    // A0..BF, which rejects three-byte forms of code points below U+0800.
    std::uint8_t lower = 0x80, upper = 0xBF;
    char32_t cp = 0;
    // C0 and C1 are excluded because they could only start overlong two-byte forms. They, F5..FF
    // and stray continuation bytes 80..BF all take the else branch with length 1.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lower = 0xA0; // overlong
        if (lead == 0xED)
            upper = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lower = 0x90; // overlong
        if (lead == 0xF4)
            upper = 0x8F; // beyond U+10FFFF
    } else {
        return {replacement, 1, false};
    }

    // "E2 28" returns length 1, so 0x28 is decoded next as '('. A truncated "E2 82" at the end of
    // the input returns length 2.
    for (std::size_t i = 1; i <= needed; ++i) {
        // The byte that breaks the sequence is not part of the invalid subpart.
        if (i >= bytes.size() || byte(i) < lower || byte(i) > upper)
            return {replacement, i, false};
        cp = (cp << 6) | (byte(i) & 0x3F);
        // Later continuation bytes take the full 80..BF range.
        lower = 0x80;
        upper = 0xBF;
    }
    // E2 82 AC builds 0x2, then 0x82, then (0x82<<6)|0x2C = 0x20AC, with length 3.
    return {cp, needed + 1, true};
}

// Empty input is valid.
bool utf8_valid(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto c = utf8_next(bytes);
        if (!c.valid)
            return false;
        bytes.remove_prefix(c.length);
    }
    return true;
}

// Valid sequences are copied as their original bytes. The reserve is only a lower bound, since a
// one-byte invalid subpart grows to three bytes.
std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto c = utf8_next(bytes);
        if (c.valid)
            out.append(bytes.substr(0, c.length));
        else
            append_utf8(out, replacement);
        bytes.remove_prefix(c.length);
    }
    return out;
}

std::string utf16le_to_utf8(std::string_view bytes) {
    // Integer division drops an odd trailing byte.
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) -> char32_t {
        return static_cast<std::uint8_t>(bytes[2 * i]) |
               (static_cast<char32_t>(static_cast<std::uint8_t>(bytes[2 * i + 1])) << 8);
    };
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        // A high surrogate pairs only with a unit that follows it. For example, D83D DE00 gives
        // 0x10000 + (0x3D<<10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired high or low surrogate becomes U+FFFD, and the unit after it is still decoded
        // on its own.
        append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? replacement : u);
    }
    return out;
}

std::string_view trim_white_space(std::string_view utf8) {
    // Each call removes one character, so the loop runs until no white space is left at that end.
    while (const auto n = white_space_prefix(utf8))
        utf8.remove_prefix(n);
    while (const auto n = white_space_suffix(utf8))
        utf8.remove_suffix(n);
    return utf8;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The i + 2 < size test makes sure both digits exist. So "%41" gives 'A', while "%4" at
        // the end or "%zz" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            // Decoded bytes are not checked as UTF-8.
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string hex_lower(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        // High nibble first, so 0xAB gives "ab".
        out.push_back(hex_digits[b >> 4]);
        out.push_back(hex_digits[b & 0x0F]);
    }
    return out;
}

std::string quoted_literal(std::string_view utf8) {
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    while (!utf8.empty()) {
        const auto c = utf8_next(utf8);
        const char32_t cp = c.code_point;
        // An invalid subpart arrives as U+FFFD, which misses every control branch and reaches the
        // valid check.
        if (cp == '"' || cp == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(cp));
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == 0) {
            out += "\\0";
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            out += "\\u{";
            if (cp >= 0x10)
                out.push_back(hex_digits[cp >> 4]);
            out.push_back(hex_digits[cp & 0x0F]);
            out.push_back('}');
        } else if (c.valid) {
            // Valid characters are copied as their original bytes, not re-encoded.
            out.append(utf8.substr(0, c.length));
        } else {
            append_utf8(out, replacement);
        }
        // Advances by the decoded length in every branch, so invalid subparts are consumed too.
        utf8.remove_prefix(c.length);
    }
    out.push_back('"');
    return out;
}

} // namespace lib
