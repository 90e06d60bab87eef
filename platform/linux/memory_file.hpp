#pragma once
// Anonymous in-memory files that are sealed once written: nothing can change them any more, and
// no folder holds them for another user to squat or swap.

#include <string>

#include "lib/result.hpp"
#include "platform/linux/fd.hpp"

namespace platform::detail {

// A new, empty in-memory file that can be sealed and run or loaded; `name` labels it in the
// process's lists. Closed on exec.
lib::Result<Fd> make_memory_file(const std::string& name);

// From now on the file keeps its size and bytes.
lib::Status seal_memory_file(int fd);

} // namespace platform::detail
