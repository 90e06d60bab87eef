/*
 * Converts a label of code points to Punycode and back. encode copies the ASCII code points and
 * adds '-' after them when there are any. It then takes the remaining code points in rising order
 * and writes each insertion's delta as a variable-length base-36 number. decode reads the ASCII
 * part up to the last '-' and then inserts each decoded code point at the position the number
 * gives. Both sides update bias through the same adapt and threshold steps, and both return
 * nullopt instead of letting 32-bit arithmetic wrap.
 */
#include "lib/punycode.hpp"

#include <cstdint>
#include <limits>

namespace lib::punycode {
namespace {

// The bootstring parameters; both sides must use the same values, so changing any of them makes
// every encoded label different.
constexpr std::uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700,
                        kInitialBias = 72, kInitialN = 0x80;
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Rescales bias after each insertion: delta is damped by 700 on the first one and halved
// afterwards, then grows by delta/points. Each division by 35 while delta exceeds 455 adds 36 to
// bias. For a first delta of 700: 700/700 = 1, plus 1/1 gives 2, no loop, and the result is
// 36*2/(2+38) = 1.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// Clamps k - bias to the range 1..26; with the initial bias of 72, k = 36 and k = 72 both give 1,
// and every k from 98 up gives 26.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    return k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
}

// Digits 0-25 become 'a'-'z' and 26-35 become '0'-'9'; callers only pass values below 36, and
// encode writes lowercase only.
char digit_char(std::uint32_t d) {
    return char(d < 26 ? 'a' + d : '0' + (d - 26));
}

// Either case is accepted, so decode reads uppercase text that encode would never write.
int digit_value(char c) {
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '0' && c <= '9')
        return c - '0' + 26;
    return -1;
}

} // namespace

std::optional<std::string> encode(std::u32string_view label) {
    std::string out;
    for (char32_t c : label)
        if (c < 0x80)
            out += char(c);
    const std::size_t basic = out.size();
    if (basic > 0)
        out += '-';
    // Keeps the length and handled + 1 within uint32_t for the arithmetic below.
    if (label.size() >= kMax)
        return std::nullopt;

    std::uint32_t n = kInitialN, delta = 0, bias = kInitialBias;
    std::uint32_t handled = std::uint32_t(basic);
    const auto length = std::uint32_t(label.size());
    while (handled < length) {
        // m becomes the smallest code point not below n, which is the next value to insert.
        std::uint32_t m = kMax;
        for (char32_t c : label)
            if (c >= n && c < m)
                m = c;
        // Rejects the label when delta += (m - n) * (handled + 1) would pass the uint32_t maximum.
        if ((m - n) > (kMax - delta) / (handled + 1))
            return std::nullopt;
        delta += (m - n) * (handled + 1);
        n = m;
        for (char32_t c : label) {
            // Each code point already handled that comes before this one moves delta forward by
            // one; wrapping to 0 means overflow.
            if (c < n && ++delta == 0)
                return std::nullopt;
            if (c != n)
                continue;
            std::uint32_t q = delta;
            // Writes q as digits: each digit of at least t carries on to the next, and the first
            // digit below t ends the number. With bias 72, q = 5 gives t = 1 and 'f' (1 + 4 % 35),
            // then q = 0 at the next k gives the final 'a', so the result is "fa".
            for (std::uint32_t k = kBase;; k += kBase) {
                const std::uint32_t t = threshold(k, bias);
                if (q < t)
                    break;
                out += digit_char(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += digit_char(q);
            // The first insertion, when handled still equals basic, gets the strong damping.
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        // Steps past the end of the label and past m, so the next round starts at the following
        // code point.
        ++delta;
        ++n;
    }
    return out;
}

std::optional<std::u32string> decode(std::string_view text) {
    std::u32string out;
    // The basic code points come before the last '-'; a '-' at the very start is no delimiter.
    const std::size_t delimiter = text.rfind('-');
    std::size_t in = 0;
    if (delimiter != std::string_view::npos && delimiter > 0) {
        for (std::size_t i = 0; i < delimiter; ++i) {
            // The part before the delimiter must be plain ASCII.
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                return std::nullopt;
            out += char32_t(text[i]);
        }
        in = delimiter + 1;
    }

    std::uint32_t n = kInitialN, i = 0, bias = kInitialBias;
    while (in < text.size()) {
        const std::uint32_t old_i = i;
        std::uint32_t w = 1;
        // Reads one variable-length number into i, with weights w growing by (36 - t). Both i +=
        // d*w and w *= (36 - t) are checked before they could pass the uint32_t maximum.
        for (std::uint32_t k = kBase;; k += kBase) {
            if (in >= text.size())
                return std::nullopt;
            const int digit = digit_value(text[in++]);
            if (digit < 0)
                return std::nullopt;
            const auto d = std::uint32_t(digit);
            if (d > (kMax - i) / w)
                return std::nullopt;
            i += d * w;
            const std::uint32_t t = threshold(k, bias);
            if (d < t)
                break;
            if (w > kMax / (kBase - t))
                return std::nullopt;
            w *= kBase - t;
        }
        // points is the output length after this insertion, so i / points advances n and i %
        // points is the insertion position.
        const auto points = std::uint32_t(out.size() + 1);
        bias = adapt(i - old_i, points, old_i == 0);
        if (i / points > kMax - n)
            return std::nullopt;
        n += i / points;
        i %= points;
        // Surrogates and values above U+10FFFF are rejected because they are not code points a
        // label can hold.
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
            return std::nullopt;
        out.insert(out.begin() + i, char32_t(n));
        // The next delta counts from just after the inserted code point.
        ++i;
    }
    return out;
}

} // namespace lib::punycode
