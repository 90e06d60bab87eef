#include "platform/own_program.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

lib::Result<std::string> read_own_program() {
    // The kernel's own link to the running image: not argv[0], which the caller chose.
    int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return lib::error(lib::os_error_text(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return lib::error(lib::os_error_text(err));
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    int err = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (err != 0)
        return lib::error(lib::os_error_text(err));
    return bytes;
}

} // namespace platform
