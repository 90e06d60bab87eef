#pragma once
// Starting programs here.

#include <spawn.h>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace platform::detail {

// The argument vector of a program to start: the program, its arguments, a null pointer. It points
// into the strings, which must outlive it.
inline std::vector<char*> argv_of(const std::string& program,
                                  const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Starts the program (looked up in PATH when its name has no "/") in a new session, so that it
// outlives this process, with `actions` done on the child's descriptors (none: all inherited),
// and does not wait for it.
lib::Status start_in_new_session(const std::string& program, const std::vector<std::string>& args,
                                 const posix_spawn_file_actions_t* actions);

} // namespace platform::detail
