#pragma once
// A process's image name here: the file name of the program that /proc/<pid>/exe links to.

#include <string_view>

namespace platform {

// The image name of a process from the path its program runs from: the file name, without the
// " (deleted)" that the system appends once that file has been deleted or replaced.
std::string_view image_name_of(std::string_view program_path);

} // namespace platform
