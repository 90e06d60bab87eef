#include "platform/console.hpp"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace platform {

void show_error_on_console(std::string_view message) {
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    std::string text =
        terminal ? "\x1b[31m" + std::string(message) + "\x1b[0m\n" : std::string(message) + "\n";
    std::string_view left = text;
    while (!left.empty()) {
        ssize_t n = ::write(STDERR_FILENO, left.data(), left.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        left.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace platform
