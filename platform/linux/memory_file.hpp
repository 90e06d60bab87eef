#pragma once
// Anonymous in-memory files that are sealed once written: nothing can change them any more, and
// no folder holds them for another user to squat or swap.

#include <string>

#include "lib/result.hpp"
#include "platform/linux/fd.hpp"

namespace platform::detail {

// A new, empty in-memory file that can be sealed; `name` labels it in the process's lists.
// `runnable`: it may be started as a program; else it is sealed against that where the system
// can (a module is mapped, never started). Closed on exec.
lib::Result<Fd> make_memory_file(const std::string& name, bool runnable);

// From now on the file keeps its size and bytes.
lib::Status seal_memory_file(int fd);

} // namespace platform::detail
