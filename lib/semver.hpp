#pragma once
// Semantic Versioning 2.0.0.

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lib {

struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::string pre;   // empty when there is no pre-release part
    std::string build; // empty when there is no build metadata

    static Result<Version> parse(std::string_view text);
    std::string to_string() const;
    bool operator==(const Version&) const = default;
};

} // namespace lib
