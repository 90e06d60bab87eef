#pragma once
// The console that a program was started from.

#include <string_view>

namespace platform {

// Writes the message as one line on the standard error, in red when that is a terminal.
void show_error_on_console(std::string_view message);

} // namespace platform
