/*
 * Turns the host text of a URL into its serialised form. parse_host picks the path by the input:
 * bracketed text goes to the IPv6 parser and its canonical printer. Hosts of non-special schemes
 * get only a forbidden-byte check and C0-control percent-encoding. Other hosts are
 * percent-decoded, made valid UTF-8, converted by domain_to_ascii and checked for forbidden domain
 * bytes. If the last label is numeric, the host is read as IPv4 and printed in dotted decimal.
 */
#include "lib/url_host.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "lib/text.hpp"
#include "lib/url_idna.hpp"
#include "lib/url_percent.hpp"

namespace lib::url_detail {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool forbidden_host_byte(char c) {
    switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

bool forbidden_domain_byte(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Domains additionally forbid C0 controls, '%' and DEL on top of the host set.
    return forbidden_host_byte(c) || b < 0x20 || c == '%' || b == 0x7f;
}

// ---- IPv6 ----

using Ipv6 = std::array<std::uint16_t, 8>;

// piece indexes the next 16-bit group; compress records the piece index where "::" appeared, so
// the groups after it can be shifted right at the end.
std::optional<Ipv6> parse_ipv6(std::string_view in) {
    Ipv6 address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    const auto at = [&](std::size_t i) { return i < in.size() ? in[i] : '\0'; };
    const auto eof = [&] { return p >= in.size(); };

    // A leading ':' is accepted only as part of "::".
    if (at(p) == ':') {
        if (at(p + 1) != ':')
            return std::nullopt;
        p += 2;
        compress = ++piece;
    }
    while (!eof()) {
        if (piece == 8)
            return std::nullopt;
        // A second "::" fails.
        if (at(p) == ':') {
            if (compress)
                return std::nullopt;
            ++p;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // At most four hex digits form one piece; a fifth digit then fails as an unexpected byte.
        while (length < 4 && !eof() && hex_value(at(p)) >= 0) {
            value = value * 16 + unsigned(hex_value(at(p)));
            ++p;
            ++length;
        }
        // A '.' means a trailing IPv4 part. The hex digits just read are rewound and reread as
        // decimal, and piece must be at most 6 because the four bytes fill two pieces.
        if (!eof() && at(p) == '.') {
            if (length == 0 || piece > 6)
                return std::nullopt;
            p -= length;
            int numbers_seen = 0;
            while (!eof()) {
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (eof() || !is_digit(at(p)))
                    return std::nullopt;
                std::optional<unsigned> v4;
                while (!eof() && is_digit(at(p))) {
                    const unsigned number = unsigned(at(p) - '0');
                    // A number that starts with 0 and has more digits ("01") fails.
                    if (!v4)
                        v4 = number;
                    else if (*v4 == 0)
                        return std::nullopt;
                    else
                        v4 = *v4 * 10 + number;
                    if (*v4 > 255)
                        return std::nullopt;
                    ++p;
                }
                address[piece] = std::uint16_t(address[piece] * 0x100 + *v4);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4)
                    ++piece;
            }
            if (numbers_seen != 4)
                return std::nullopt;
            break;
        }
        // A ':' with nothing after it ("1::2:") fails.
        if (!eof() && at(p) == ':') {
            ++p;
            if (eof())
                return std::nullopt;
        } else if (!eof()) {
            return std::nullopt;
        }
        address[piece++] = std::uint16_t(value);
    }
    if (compress) {
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const Ipv6& a) {
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // best starts at 1, so a single zero piece is never compressed, and the strict > keeps the
    // first of equal runs. [1,0,0,2,0,0,0,3] compresses at 4 and prints "[1:0:0:2::3]".
    std::size_t best = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t j = i;
        while (j < 8 && a[j] == 0)
            ++j;
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j == i ? i + 1 : j;
    }
    std::string out = "[";
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < 8; ++i) {
        if (compress && i == *compress) {
            // A run at index 0 needs both colons; elsewhere the ':' already written after the
            // previous piece supplies the first.
            out += i == 0 ? "::" : ":";
            i += best - 1;
            continue;
        }
        const unsigned v = a[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned d = (v >> shift) & 0xf;
            // Leading zero digits are skipped, but shift 0 always writes one digit, so a zero
            // piece prints "0".
            if (d || started || shift == 0) {
                out += hex[d];
                started = true;
            }
        }
        if (i != 7)
            out += ':';
    }
    out += ']';
    return out;
}

// ---- IPv4 ----

constexpr std::uint64_t kNumberCap = std::uint64_t(1) << 40; // above any valid value

// The value of one dotted part ("0x1f", "017", "12"), or none when it is not a number.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    unsigned radix = 10;
    // "0x" or "0X" selects hex and a leading 0 with more digits selects octal. A bare "0x" leaves
    // no digits and yields 0.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        radix = 16;
    } else if (s.size() >= 2 && s[0] == '0') {
        s.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : s) {
        const int d = hex_value(c);
        if (d < 0 || unsigned(d) >= radix)
            return std::nullopt;
        value = value * radix + unsigned(d);
        // Values saturate at kNumberCap so long digit strings cannot overflow; any capped value
        // fails the limits in parse_ipv4.
        if (value > kNumberCap)
            value = kNumberCap;
    }
    return value;
}

bool ends_in_a_number(std::string_view host) {
    if (host.empty())
        return false;
    // One trailing dot is ignored, so "a.1." ends in a number, while "a.." leaves an empty last
    // label and does not.
    if (host.back() == '.')
        host.remove_suffix(1);
    const std::size_t dot = host.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
    if (!last.empty()) {
        bool digits = true;
        for (char c : last)
            digits = digits && is_digit(c);
        if (digits)
            return true;
    }
    // Non-decimal numbers also count: "example.0x1f" ends in a number, "example.com" does not.
    return parse_ipv4_number(last).has_value();
}

Result<std::string> parse_ipv4(std::string_view host) {
    const Error invalid = error("invalid IPv4 address");
    std::array<std::uint64_t, 4> numbers{};
    std::size_t count = 0;
    // One trailing dot is dropped, unless the host is "." alone.
    if (!host.empty() && host.back() == '.' && host.size() > 1)
        host.remove_suffix(1);
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        // When no dot is left, dot - start wraps around and substr takes the rest of the host.
        const std::string_view part = host.substr(start, dot - start);
        // A fifth part fails.
        if (count == 4)
            return invalid;
        const auto n = parse_ipv4_number(part);
        if (!n)
            return invalid;
        numbers[count++] = *n;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    // Every part but the last must fit in one byte.
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (numbers[i] > 255)
            return invalid;
    // The last part fills all remaining bytes: with 1 part it must be below 2^32, with 3 parts
    // below 2^16, with 4 parts below 256.
    const std::uint64_t limit = std::uint64_t(1) << (8 * (5 - count));
    if (numbers[count - 1] >= limit)
        return invalid;
    std::uint64_t v = numbers[count - 1];
    for (std::size_t i = 0; i + 1 < count; ++i)
        v += numbers[i] << (8 * (3 - i));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((v >> shift) & 0xff);
        if (shift)
            out += '.';
    }
    return out;
}

// ---- opaque hosts ----

std::string parse_opaque_host_unchecked(std::string_view input) {
    std::string out;
    // Opaque hosts keep their text except for bytes in the C0-control set, which are
    // percent-encoded.
    percent_encode(out, input, EncodeSet::c0_control);
    return out;
}

} // namespace

Result<std::string> parse_host(std::string_view input, bool not_special) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']')
            return error("invalid IPv6 address");
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address)
            return error("invalid IPv6 address");
        return serialize_ipv6(*address);
    }
    if (not_special) {
        for (char c : input)
            if (forbidden_host_byte(c))
                return error("invalid host character");
        return parse_opaque_host_unchecked(input);
    }
    if (input.empty())
        return error("empty host");
    // Decoding happens only when a '%' is present; otherwise the input is copied unchanged.
    std::string domain =
        input.find('%') == std::string_view::npos ? std::string(input) : lib::percent_decode(input);
    if (!lib::utf8_valid(domain))
        domain = lib::utf8_lossy(domain);
    auto ascii = domain_to_ascii(std::move(domain));
    if (!ascii || ascii->empty())
        return error("invalid domain name");
    for (char c : *ascii)
        if (forbidden_domain_byte(c))
            return error("invalid domain character");
    if (ends_in_a_number(*ascii))
        return parse_ipv4(*ascii);
    return ascii;
}

} // namespace lib::url_detail
