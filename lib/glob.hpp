#pragma once
// Shell-style wildcard patterns: '*' (any run of characters, '/' included), '?', '[...]' (with
// '!' or '^' negation and ranges), '\' escapes; case-sensitive; a pattern matches a whole text.
// Patterns and texts are read as UTF-8 characters; a byte that is not valid UTF-8 stands for
// itself.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.hpp"

namespace lib {

class Glob {
public:
    // Errors: "unclosed character class", "invalid character range", "unfinished escape".
    static Result<Glob> parse(std::string_view pattern);
    // At most (text length × pattern length) steps: no exponential backtracking.
    bool matches(std::string_view text) const;
    const std::string& text() const { return text_; }

    struct Token {
        enum class Kind { literal, any_one, any_run, set };
        Kind kind = Kind::literal;
        char32_t literal = 0;
        bool negated = false;                              // set
        std::vector<std::pair<char32_t, char32_t>> ranges; // set: inclusive bounds
        bool operator==(const Token&) const = default;
    };

private:
    std::string text_;
    std::vector<Token> tokens_;
};

} // namespace lib
