#pragma once
// Program files made byte by byte, to show what the version reader finds in them.

#include <string>
#include <string_view>

namespace platform::test_support {

// A program file whose version block holds exactly `values`: "Name=Value" texts, each ended by a
// zero byte (a last one without it is kept as it is).
std::string program_with_version_values(std::string_view values);

} // namespace platform::test_support
