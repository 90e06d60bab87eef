/*
 * Linux forms of two OS helpers: whether the caller is the process's first thread, and writing
 * text to standard error.
 */
#include <cerrno>
#include <unistd.h>

#include "lib/os.hpp"

namespace lib::os {

bool on_first_thread() {
    // Only the first thread has a kernel thread id equal to the process id.
    return ::gettid() == ::getpid();
}

void write_error_output(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        // Interrupted writes are retried. Any other error, or a write of zero bytes, ends the
        // output quietly.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace lib::os
