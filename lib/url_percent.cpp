/*
 * Builds at compile time one byte of flags for each of the 256 byte values, one bit per EncodeSet,
 * and escapes a byte when its entry has the chosen set's bit. Both encoders read the same table;
 * percent_encode copies each stretch that needs no escape in one append.
 */
#include "lib/url_percent.hpp"

#include <array>
#include <cstdint>

namespace lib::url_detail {
namespace {

constexpr std::uint8_t bit(EncodeSet s) {
    return std::uint8_t(1u << static_cast<unsigned>(s));
}

constexpr void add(std::array<std::uint8_t, 256>& t, std::string_view chars, std::uint8_t bits) {
    for (char c : chars)
        t[static_cast<unsigned char>(c)] |= bits;
}

// One bit per set for every byte; the sets nest, so a byte added to a set is added to every
// set built on it.
constexpr std::array<std::uint8_t, 256> make_table() {
    std::array<std::uint8_t, 256> t{};
    const std::uint8_t all = 0xff;
    for (int b = 0; b < 0x20; ++b)
        t[b] = all;
    for (int b = 0x7f; b < 0x100; ++b)
        t[b] = all;
    // Each name holds its own set's bit and those of every set that escapes all its bytes, so path
    // also marks userinfo, component and form.
    const std::uint8_t component = bit(EncodeSet::component) | bit(EncodeSet::form);
    const std::uint8_t userinfo = bit(EncodeSet::userinfo) | component;
    const std::uint8_t path = bit(EncodeSet::path) | userinfo;
    const std::uint8_t query = bit(EncodeSet::query) | bit(EncodeSet::special_query) | path;
    add(t, " \"<>", query | bit(EncodeSet::fragment));
    add(t, "`", path | bit(EncodeSet::fragment));
    // '#' is escaped in queries, paths, userinfo, components and forms, but kept as it is in a
    // fragment.
    add(t, "#", query);
    add(t, "'", bit(EncodeSet::special_query) | bit(EncodeSet::form));
    add(t, "?^{}", path);
    add(t, "/:;=@[\\]|", userinfo);
    add(t, "$%&+,", component);
    add(t, "!()~", bit(EncodeSet::form));
    return t;
}

constexpr auto kTable = make_table();
constexpr char kHex[] = "0123456789ABCDEF";

} // namespace

void percent_encode_byte(std::string& out, unsigned char byte, EncodeSet set) {
    if (kTable[byte] & bit(set)) {
        const char esc[3] = {'%', kHex[byte >> 4], kHex[byte & 0xf]};
        out.append(esc, 3);
    } else {
        out += static_cast<char>(byte);
    }
}

void percent_encode(std::string& out, std::string_view bytes, EncodeSet set, bool space_as_plus) {
    const std::uint8_t mask = bit(set);
    std::size_t run = 0; // start of the bytes not yet written that need no escape
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!(kTable[b] & mask))
            continue;
        out.append(bytes.data() + run, i - run);
        run = i + 1;
        // A space gets here only when the set escapes it, which form does and c0_control does not.
        if (space_as_plus && b == ' ') {
            out += '+';
        } else {
            const char esc[3] = {'%', kHex[b >> 4], kHex[b & 0xf]};
            out.append(esc, 3);
        }
    }
    out.append(bytes.data() + run, bytes.size() - run);
}

} // namespace lib::url_detail
