#pragma once
// Where a compiler puts the column of a call: clang at the start of the callee's name, g++ at
// its opening parenthesis. The file is named as a fatal error names it, relative to the project.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

inline std::uint32_t call_column(const std::string& file, std::uint32_t line,
                                 std::string_view callee) {
    std::ifstream in(PROJECT_FOLDER "/" + file);
    std::string text;
    for (std::uint32_t i = 0; i < line && std::getline(in, text); ++i) {
    }
    const auto at = text.find(std::string(callee) + "(");
    if (at == std::string::npos)
        return 0;
#if defined(__clang__)
    return static_cast<std::uint32_t>(at + 1);
#else
    return static_cast<std::uint32_t>(at + callee.size() + 1);
#endif
}
