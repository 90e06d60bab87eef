/*
 * Parses and prints Semantic Versioning strings. parse splits from the right: build metadata after
 * the first '+', then the pre-release after the first '-' of what remains, then exactly three
 * dot-separated numbers. check_identifiers and parse_number validate the parts, and the first
 * failure found is returned as the Error. to_string joins the fields again and leaves out an empty
 * pre-release or build part.
 */
#include "lib/semver.hpp"

#include <limits>

namespace lib {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// An empty string counts as all digits, so callers test emptiness themselves.
bool all_digits(std::string_view s) {
    for (const char c : s)
        if (!is_digit(c))
            return false;
    return true;
}

// what names the part in the message. "0" is accepted and "01" is rejected. The check before each
// step allows exactly the uint64_t range: "18446744073709551615" parses, and
// "18446744073709551616" fails at its last digit.
Result<std::uint64_t> parse_number(std::string_view s, const char* what) {
    if (s.empty() || !all_digits(s))
        return error(std::string("the ") + what + " version must be a number");
    if (s.size() > 1 && s[0] == '0')
        return error(std::string("the ") + what + " version has a leading zero");
    std::uint64_t n = 0;
    for (const char c : s) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return error(std::string("the ") + what + " version is too large");
        n = n * 10 + digit;
    }
    return n;
}

// Dot-separated identifiers of [0-9A-Za-z-]; numeric pre-release identifiers without leading zeros.
Status check_identifiers(std::string_view s, bool pre_release) {
    const char* what = pre_release ? "pre-release" : "build metadata";
    for (;;) {
        const auto dot = s.find('.');
        const auto id = s.substr(0, dot);
        // An empty identifier comes from a leading, trailing or doubled dot, as in "alpha..1", or
        // from an empty part such as "1.2.3-".
        if (id.empty())
            return error(std::string("empty identifier in the ") + what);
        for (const char c : id)
            if (!is_identifier_char(c))
                return error(std::string("invalid character in the ") + what);
        // The leading-zero rule applies only to all-digit pre-release identifiers; "0a" in a
        // pre-release and "01" in build metadata are accepted.
        if (pre_release && id.size() > 1 && id[0] == '0' && all_digits(id))
            return error("numeric pre-release identifier with a leading zero");
        if (dot == std::string_view::npos)
            return {};
        s.remove_prefix(dot + 1);
    }
}

} // namespace

Result<Version> Version::parse(std::string_view text) {
    if (text.empty())
        return error("empty version");
    Version v;

    // Build metadata is split off first, so a '-' inside it never starts a pre-release; a second
    // '+' inside it fails as an invalid character.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        const auto build = text.substr(plus + 1);
        // Only the Error is taken from the Status, which converts into a failed Result<Version>.
        if (auto ok = check_identifiers(build, false); !ok)
            return ok.error();
        v.build = std::string(build);
        text = text.substr(0, plus);
    }
    // The numbers contain no '-', so the first one starts the pre-release.
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        const auto pre = text.substr(dash + 1);
        if (auto ok = check_identifiers(pre, true); !ok)
            return ok.error();
        v.pre = std::string(pre);
        text = text.substr(0, dash);
    }

    const auto dot1 = text.find('.');
    const auto dot2 = dot1 == std::string_view::npos ? dot1 : text.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos || text.find('.', dot2 + 1) != std::string_view::npos)
        return error("expected MAJOR.MINOR.PATCH");
    // An empty part, as in "1..3", fails inside parse_number as not being a number.
    auto major = parse_number(text.substr(0, dot1), "major");
    if (!major)
        return major.error();
    auto minor = parse_number(text.substr(dot1 + 1, dot2 - dot1 - 1), "minor");
    if (!minor)
        return minor.error();
    auto patch = parse_number(text.substr(dot2 + 1), "patch");
    if (!patch)
        return patch.error();
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

// For any text that parse accepts, this gives the same text back, because numbers have no leading
// zeros and the pre-release and build parts are stored exactly as written.
std::string Version::to_string() const {
    std::string out =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre.empty())
        out += "-" + pre;
    if (!build.empty())
        out += "+" + build;
    return out;
}

} // namespace lib
