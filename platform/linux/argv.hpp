#pragma once
// The argument vector of a program to start: the program, its arguments, a null pointer. It points
// into the strings, which must outlive it.

#include <string>
#include <vector>

namespace platform::detail {

inline std::vector<char*> argv_of(const std::string& program,
                                  const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace platform::detail
