#pragma once
// Shell-style wildcard patterns: '*', '?', '[...]' (with '!' or '^' negation and ranges),
// '\' escapes; case-sensitive; a pattern matches a whole text.

#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace lib {

class Glob {
public:
    static Result<Glob> parse(std::string_view pattern); // e.g. "unclosed character class"
    bool matches(std::string_view text) const;
    const std::string& text() const { return text_; }

    struct Token;

private:
    std::string text_;
    std::vector<Token> tokens_;
};

} // namespace lib
