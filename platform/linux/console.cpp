#include "platform/console.hpp"

#include <string>
#include <unistd.h>

#include "platform/linux/fd.hpp"

namespace platform {

void show_error_on_console(std::string_view message) {
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const std::string text =
        terminal ? "\x1b[31m" + std::string(message) + "\x1b[0m\n" : std::string(message) + "\n";
    (void)detail::write_all(STDERR_FILENO, text); // nowhere to tell a failure to show it
}

} // namespace platform
