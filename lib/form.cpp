/*
 * Reads and writes form-encoded name/value lists. Parsing splits the input on '&', splits each
 * piece at its first '=', and decodes both halves. Serializing percent-encodes each name and value
 * with the form encode set and joins them as name=value with '&'.
 */
#include "lib/form.hpp"

#include "lib/text.hpp"
#include "lib/url_percent.hpp"

namespace lib {
namespace {

std::string decode_part(std::string_view part) {
    // '+' becomes a space before percent decoding, so "%2B" still yields a literal '+'.
    std::string plus_as_space(part);
    for (char& c : plus_as_space)
        if (c == '+')
            c = ' ';
    return utf8_lossy(percent_decode(plus_as_space));
}

} // namespace

FormPairs form_parse(std::string_view input) {
    FormPairs pairs;
    std::size_t start = 0;
    // The <= reads the piece after the last '&', or the whole input when there is none. For
    // "a=1&&b", the pieces are "a=1", "" (skipped) and "b", which gives ("b", ""). Empty input
    // yields no pairs.
    while (start <= input.size()) {
        const std::size_t amp = std::min(input.find('&', start), input.size());
        const std::string_view sequence = input.substr(start, amp - start);
        start = amp + 1;
        if (sequence.empty())
            continue;
        const std::size_t eq = sequence.find('=');
        const std::string_view name = sequence.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : sequence.substr(eq + 1);
        pairs.emplace_back(decode_part(name), decode_part(value));
    }
    return pairs;
}

std::string form_serialize(const FormPairs& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty())
            out += '&';
        url_detail::percent_encode(out, name, url_detail::EncodeSet::form, true);
        out += '=';
        url_detail::percent_encode(out, value, url_detail::EncodeSet::form, true);
    }
    return out;
}

} // namespace lib
