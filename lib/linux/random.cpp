/*
 * Fills a buffer from getrandom, looping because one call may return fewer bytes than asked.
 */
#include <cerrno>
#include <sys/random.h>

#include "lib/os.hpp"

namespace lib::os {

Status random_bytes(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // With flags 0, getrandom reads the urandom source and blocks until that source is
        // initialized.
        const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Any other failure becomes an error carrying the system's text.
            return error(os_error_text(errno));
        }
        filled += static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace lib::os
