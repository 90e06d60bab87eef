#pragma once
// Pieces of a test that run in a process of their own: as another user (root may do anything,
// so a test of what a user may not do runs it as another), or as this user, as another process
// of theirs would.

#include <functional>
#include <string>

namespace platform::test_support {

// Runs `fn` in a child process, as an unprivileged other user when this process may change its
// user; its text comes back.
std::string in_child_as_other_user(const std::function<std::string()>& fn);

// Runs `fn` in a child process of this user; its text comes back.
std::string in_child(const std::function<std::string()>& fn);

} // namespace platform::test_support
