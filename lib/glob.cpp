/*
 * Compiles a wildcard pattern into tokens and matches whole texts against them. Parser reads the
 * pattern one unit at a time: a UTF-8 code point, or for an invalid byte a value above the Unicode
 * range. Runs of '*' become one any_run token. matches steps text units against the tokens and
 * remembers only the latest '*' to retry from on a mismatch.
 */
#include "lib/glob.hpp"

#include <cstdint>
#include <optional>

#include "lib/text.hpp"

namespace lib {

namespace {

// A byte outside valid UTF-8 gets a unit of its own above the Unicode range, so that it matches
// only the same byte.
constexpr char32_t raw_byte_base = 0x110000;

struct Unit {
    // The code point, or raw_byte_base plus the byte.
    char32_t value;
    // The bytes this unit takes in the string.
    std::size_t length;
};

Unit unit_at(std::string_view s, std::size_t pos) {
    const auto c = utf8_next(s.substr(pos));
    if (c.valid)
        return {c.code_point, c.length};
    // A lone invalid byte 0xFF becomes 0x1100FF, which lies above every code point, so no range
    // between code points contains it.
    return {raw_byte_base + static_cast<std::uint8_t>(s[pos]), 1};
}

bool token_matches(const Glob::Token& t, char32_t u) {
    switch (t.kind) {
    case Glob::Token::Kind::literal:
        return t.literal == u;
    case Glob::Token::Kind::any_one:
        return true;
    case Glob::Token::Kind::set: {
        bool in = false;
        for (const auto& [lo, hi] : t.ranges)
            if (u >= lo && u <= hi) {
                in = true;
                break;
            }
        // Membership differs from negated: a negated set matches every unit outside all its
        // ranges, raw bytes included.
        return in != t.negated;
    }
    case Glob::Token::Kind::any_run:
        // matches handles '*' before it tests a token, so any_run is never tested here.
        break;
    }
    return false;
}

class Parser {
public:
    explicit Parser(std::string_view p) : p_(p) {}

    Result<std::vector<Glob::Token>> run() {
        std::vector<Glob::Token> tokens;
        while (pos_ < p_.size()) {
            const auto u = next();
            Glob::Token t;
            if (u == '*') {
                // Repeated '*' add nothing: "a**b" gives the same tokens as "a*b".
                if (!tokens.empty() && tokens.back().kind == Glob::Token::Kind::any_run)
                    continue;
                t.kind = Glob::Token::Kind::any_run;
            } else if (u == '?') {
                t.kind = Glob::Token::Kind::any_one;
            } else if (u == '[') {
                auto set = parse_set();
                if (!set.ok())
                    return set.error();
                t = std::move(set.value());
            } else if (u == '\\') {
                if (pos_ >= p_.size())
                    return error("unfinished escape");
                // An escaped unit is a literal whatever it is, so "\*" matches only '*'.
                t.literal = next();
            } else {
                t.literal = u;
            }
            tokens.push_back(std::move(t));
        }
        return tokens;
    }

private:
    char32_t next() {
        const auto u = unit_at(p_, pos_);
        pos_ += u.length;
        return u.value;
    }
    // Does not move pos_. Callers compare its result with a character, and at the end of the
    // pattern that comparison is false.
    std::optional<char32_t> peek() const {
        if (pos_ >= p_.size())
            return std::nullopt;
        return unit_at(p_, pos_).value;
    }

    // One member of a set, escapes resolved; none at the end of the pattern.
    std::optional<char32_t> member() {
        if (pos_ >= p_.size())
            return std::nullopt;
        const auto u = next();
        if (u != '\\')
            return u;
        if (pos_ >= p_.size())
            return std::nullopt;
        return next();
    }

    // After '['. A ']' right after the opening (and its negation) is a member.
    Result<Glob::Token> parse_set() {
        Glob::Token t;
        t.kind = Glob::Token::Kind::set;
        if (const auto u = peek(); u == U'!' || u == U'^') {
            t.negated = true;
            next();
        }
        bool first = true;
        for (;;) {
            const auto at = peek();
            if (!at)
                return error("unclosed character class");
            // first makes "[]a]" a set of ']' and 'a', and "[!]]" a negated set of ']'.
            if (*at == ']' && !first) {
                next();
                return t;
            }
            first = false;
            const auto lo = member();
            if (!lo)
                return error("unclosed character class");
            char32_t hi = *lo;
            if (peek() == U'-') {
                const std::size_t dash = pos_;
                next();
                // In "[a-]" the '-' is put back and read as a member on the next pass, giving
                // (a,a) and (-,-). At the end of the pattern, the next pass reads the '-' and then
                // reports an unclosed class.
                if (peek() == U']' || !peek()) {
                    pos_ = dash; // a trailing '-' is a member
                } else {
                    const auto upper = member();
                    if (!upper)
                        return error("unclosed character class");
                    hi = *upper;
                    // "[z-a]" is rejected, not read as an empty set.
                    if (hi < *lo)
                        return error("invalid character range");
                }
            }
            t.ranges.emplace_back(*lo, hi);
        }
    }

    std::string_view p_;
    std::size_t pos_ = 0;
};

} // namespace

Result<Glob> Glob::parse(std::string_view pattern) {
    auto tokens = Parser(pattern).run();
    if (!tokens.ok())
        return tokens.error();
    Glob g;
    g.text_ = std::string(pattern);
    g.tokens_ = std::move(tokens.value());
    return g;
}

bool Glob::matches(std::string_view text) const {
    // Every token but '*' takes exactly one character, so only the latest '*' ever needs to
    // take more: on a mismatch it grows by one character and matching resumes after it.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t p = 0, t = 0;
    std::size_t star = none, star_text = 0;
    while (t < text.size()) {
        // The star at first takes no characters. star_text records where its text ends.
        if (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) {
            star = p++;
            star_text = t;
            continue;
        }
        const auto u = unit_at(text, t);
        if (p < tokens_.size() && token_matches(tokens_[p], u.value)) {
            ++p;
            t += u.length;
            continue;
        }
        // With no '*' to grow, the mismatch is final.
        if (star == none)
            return false;
        p = star + 1;
        // Example: "*b" against "ab". The star takes nothing and 'a' fails against 'b'; the star
        // grows to take "a", and 'b' then matches.
        star_text += unit_at(text, star_text).length;
        t = star_text;
    }
    // Trailing stars match the empty rest, so "a*" matches "a", and "" matches "".
    while (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run)
        ++p;
    return p == tokens_.size();
}

} // namespace lib
