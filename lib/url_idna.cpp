/*
 * Converts a domain to its ASCII form for URL hosts. Non-ASCII input has each code point mapped by
 * its IDNA status, is normalised to NFC and split on '.'. "xn--" labels are then decoded from
 * Punycode, and every label is validated. The bidirectional rule applies to all labels once any
 * label holds right-to-left text. Non-ASCII labels are re-encoded as "xn--" plus Punycode.
 * Pure-ASCII input only has its capitals lowered.
 */
#include "lib/url_idna.hpp"

#include <algorithm>
#include <forward_list>
#include <optional>
#include <vector>

#include "lib/punycode.hpp"
#include "lib/text.hpp"
#include "lib/unicode_normalize.hpp"
#include "lib/unicode_properties.hpp"

namespace lib::url_detail {
namespace {

using unicode::BidiClass;
using unicode::IdnaStatus;
using unicode::JoiningType;

constexpr char32_t kZeroWidthNonJoiner = 0x200C, kZeroWidthJoiner = 0x200D;

bool is_ascii(std::u32string_view s) {
    return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; });
}

bool starts_with_xn(std::u32string_view label) {
    // The match is case-sensitive; in idna_to_ascii the mapping step has already lowered "XN--" to
    // "xn--".
    return label.size() >= 4 && label.substr(0, 4) == U"xn--";
}

// Each code point replaced by its mapping; ignored ones dropped. Disallowed ones fail here,
// as validation would refuse them anyway.
Result<std::u32string> map_domain(std::string_view domain) {
    std::u32string out;
    out.reserve(domain.size());
    while (!domain.empty()) {
        // Decodes one code point and moves past its bytes.
        const Utf8Char c = utf8_next(domain);
        domain.remove_prefix(c.length);
        const auto [status, mapping] = unicode::idna_mapping(c.code_point);
        switch (status) {
        case IdnaStatus::valid:
        // Deviation characters are kept as they are rather than replaced by their mapping.
        case IdnaStatus::deviation:
            out += c.code_point;
            break;
        case IdnaStatus::mapped:
            out += mapping;
            break;
        case IdnaStatus::ignored:
            break;
        case IdnaStatus::disallowed:
            return error("disallowed code point");
        }
    }
    return out;
}

// A zero width non-joiner stands after a virama or between joining letters (with transparent
// ones around it); a zero width joiner only after a virama.
bool joiners_allowed(std::u32string_view label) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char32_t c = label[i];
        if (c != kZeroWidthNonJoiner && c != kZeroWidthJoiner)
            continue;
        // Directly after a virama, either joiner is allowed.
        if (i > 0 && unicode::combining_class(label[i - 1]) == unicode::kVirama)
            continue;
        if (c == kZeroWidthJoiner)
            return false;
        std::size_t before = i;
        // Transparent (T) letters are skipped on both sides. A non-joiner needs an L or D letter
        // to its left and an R or D letter to its right, with nothing else between.
        while (before > 0 && unicode::joining_type(label[before - 1]) == JoiningType::T)
            --before;
        if (before == 0)
            return false;
        const JoiningType left = unicode::joining_type(label[before - 1]);
        if (left != JoiningType::L && left != JoiningType::D)
            return false;
        std::size_t after = i + 1;
        while (after < label.size() && unicode::joining_type(label[after]) == JoiningType::T)
            ++after;
        if (after == label.size())
            return false;
        const JoiningType right = unicode::joining_type(label[after]);
        if (right != JoiningType::R && right != JoiningType::D)
            return false;
    }
    return true;
}

// The checks every label passes. `decoded` labels came from Punycode and were neither mapped
// nor normalised.
Result<void> validate_label(std::u32string_view label, bool decoded) {
    // Decoded labels must already be in NFC, since unlike the others they were never normalised
    // here.
    if (decoded && unicode::nfc(std::u32string(label)) != label)
        return error("label not in normal form");
    if (starts_with_xn(label))
        return error("label starting with xn--");
    if (!label.empty() && unicode::is_mark(label.front()))
        return error("label starting with a combining mark");
    for (char32_t c : label) {
        const IdnaStatus status = unicode::idna_mapping(c).status;
        // A '.' can only reach a label through Punycode decoding, so it is rejected here.
        if (c == '.' || (status != IdnaStatus::valid && status != IdnaStatus::deviation))
            return error("disallowed code point");
    }
    if (!joiners_allowed(label))
        return error("misplaced joiner");
    return {};
}

bool is_rtl(BidiClass b) {
    return b == BidiClass::R || b == BidiClass::AL;
}

// The rule for labels of a domain that holds right-to-left text: a label reads wholly in one
// direction, begins with a strong letter and ends with a letter or digit of its direction.
bool bidi_label_allowed(std::u32string_view label) {
    using enum BidiClass;
    // front() needs a non-empty label; idna_to_ascii skips empty ones before calling this.
    const BidiClass first = unicode::bidi_class(label.front());
    if (first != L && !is_rtl(first))
        return false;
    const bool rtl = is_rtl(first);
    bool en = false, an = false;
    std::optional<BidiClass> last; // the last class that is not NSM
    for (char32_t c : label) {
        const BidiClass b = unicode::bidi_class(c);
        switch (b) {
        case EN:
        case ES:
        case CS:
        case ET:
        case ON:
        case BN:
        case NSM:
            break;
        case L:
            if (rtl)
                return false;
            break;
        case R:
        case AL:
        case AN:
            if (!rtl)
                return false;
            break;
        default:
            return false;
        }
        // en and an record European and Arabic digits; a right-to-left label may not hold both.
        en = en || b == EN;
        an = an || b == AN;
        if (b != NSM)
            last = b;
    }
    if (rtl)
        return !(en && an) && last && (is_rtl(*last) || *last == EN || *last == AN);
    return last && (*last == L || *last == EN);
}

bool has_rtl_text(std::u32string_view label) {
    // Right-to-left letters and Arabic digits all lie at or above the Hebrew block.
    return std::any_of(label.begin(), label.end(), [](char32_t c) {
        // Below U+0590 the per-character table lookup is skipped.
        if (c < 0x590)
            return false;
        const BidiClass b = unicode::bidi_class(c);
        return is_rtl(b) || b == BidiClass::AN;
    });
}

std::vector<std::u32string_view> split_labels(std::u32string_view domain) {
    std::vector<std::u32string_view> labels;
    // start may equal the size, so a trailing dot yields a final empty label: "a.b." gives "a",
    // "b", "". An empty domain gives one empty label.
    for (std::size_t start = 0; start <= domain.size();) {
        const std::size_t dot = std::min(domain.find(U'.', start), domain.size());
        labels.push_back(domain.substr(start, dot - start));
        start = dot + 1;
    }
    return labels;
}

} // namespace

Result<std::string> idna_to_ascii(std::string_view domain) {
    auto mapped = map_domain(domain);
    if (!mapped)
        return mapped.error();
    const std::u32string normal = unicode::nfc(std::move(*mapped));

    // The labels, Punycode ones decoded (into strings that never move).
    std::vector<std::u32string_view> labels = split_labels(normal);
    // forward_list nodes never move, so the views placed in labels stay valid as more decoded
    // strings are added; a vector of strings could reallocate and leave them dangling.
    std::forward_list<std::u32string> decoded;
    for (std::u32string_view& label : labels) {
        const bool punycode = starts_with_xn(label);
        if (punycode) {
            if (!is_ascii(label))
                return error("invalid Punycode");
            auto text = punycode::decode(std::string(label.begin() + 4, label.end()));
            // Decoding must succeed and give non-empty text that is not all ASCII.
            if (!text || text->empty() || is_ascii(*text))
                return error("invalid Punycode");
            label = decoded.emplace_front(std::move(*text));
        }
        if (auto valid = validate_label(label, punycode); !valid)
            return valid.error();
    }

    if (std::any_of(labels.begin(), labels.end(), has_rtl_text)) {
        for (std::u32string_view label : labels)
            if (!label.empty() && !bidi_label_allowed(label))
                return error("bidirectional text rule");
    }

    std::string out;
    out.reserve(normal.size() + 8);
    // Labels come back in order, joined by '.', so a trailing empty label keeps its trailing dot.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::u32string_view label = labels[i];
        if (i > 0)
            out += '.';
        if (is_ascii(label)) {
            for (char32_t c : label)
                out += char(c);
            continue;
        }
        // Only non-ASCII labels are encoded; a failed encode becomes the "label too long" error.
        const auto encoded = punycode::encode(label);
        if (!encoded)
            return error("label too long to encode");
        out += "xn--";
        out += *encoded;
    }
    return out;
}

Result<std::string> domain_to_ascii(std::string domain) {
    // Any byte of 0x80 or above sends the whole domain through the IDNA path.
    if (!std::all_of(domain.begin(), domain.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return idna_to_ascii(domain);
    // Pure-ASCII domains are only lower-cased; they skip mapping, Punycode decoding and label
    // validation.
    for (char& c : domain)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return domain;
}

} // namespace lib::url_detail
