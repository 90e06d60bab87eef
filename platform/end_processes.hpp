#pragma once
// Ending the running processes of a program, found by its image name (the file name of the
// program they run), as a user ends them from a task list.

#include <cstddef>
#include <string_view>

namespace platform {

// Ends at once, without letting them save anything, every process of this user other than this
// one whose program's file name is `image_name` (also when that file has since been replaced or
// deleted), and waits a short while for them to go. The number of processes it ended.
std::size_t end_processes_by_image(std::string_view image_name);

} // namespace platform
