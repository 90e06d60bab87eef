#pragma once
// The console that a program was started from.

#include <string_view>

namespace platform {

// Writes the message in red on the console the program was started from; when it was started
// from none, the message is not shown.
void show_error_on_console(std::string_view message);

} // namespace platform
