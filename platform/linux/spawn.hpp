#pragma once
// Starting programs here.

#include <optional>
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

// A descriptor of this process that a started program gets on purpose, as `as`.
struct HandedOn {
    int fd;
    int as;
};

// What a started program gets of this process's descriptors: 0 to 2 and the one handed on, never
// another that this process or a library in it holds open, close-on-exec or not.
class ChildDescriptors {
public:
    explicit ChildDescriptors(std::optional<HandedOn> handed = std::nullopt) {
        ::posix_spawn_file_actions_init(&actions_);
        int first_closed = 3;
        if (handed) {
            // Duplicated there, onto itself too, it stays open across the exec in the child alone.
            ::posix_spawn_file_actions_adddup2(&actions_, handed->fd, handed->as);
            if (handed->as >= first_closed)
                first_closed = handed->as + 1;
        }
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, first_closed);
    }
    ~ChildDescriptors() { ::posix_spawn_file_actions_destroy(&actions_); }
    ChildDescriptors(const ChildDescriptors&) = delete;
    ChildDescriptors& operator=(const ChildDescriptors&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Starts the program (looked up in PATH when its name has no "/") in a new session, so that it
// outlives this process, with only `handed` beside descriptors 0 to 2, and does not wait for it.
lib::Status start_in_new_session(const std::string& program, const std::vector<std::string>& args,
                                 std::optional<HandedOn> handed = std::nullopt);

} // namespace platform::detail
