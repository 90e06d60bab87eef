#pragma once
// An exclusive lock here: a lock of flock on one open file. Locks of flock belong to the open
// file, not to a process: two opens conflict, in one process too, and every process that has the
// open file (a child that got its descriptor) holds the lock until the last of them closes it.

#include "platform/exclusive_lock.hpp"
#include "platform/linux/fd.hpp"

namespace platform {

struct ExclusiveLock::Held {
    detail::Fd fd;
};

namespace detail {

// The descriptor that a program started with a lock holds it by.
inline constexpr int handed_lock_descriptor = 3;

} // namespace detail

} // namespace platform
