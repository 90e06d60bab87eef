#include "platform/own_program.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/linux/fd.hpp"

namespace platform {

lib::Result<std::string> read_own_program() {
    // The kernel's own link to the running image: not argv[0], which the caller chose.
    detail::Fd fd(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return lib::error(lib::os_error_text(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return lib::error(lib::os_error_text(errno));
    return detail::read_exactly(fd.get(), static_cast<std::size_t>(st.st_size));
}

bool is_own_program(const std::filesystem::path& path) {
    struct stat own {
    }, other{};
    return ::stat("/proc/self/exe", &own) == 0 && ::stat(path.c_str(), &other) == 0 &&
           own.st_dev == other.st_dev && own.st_ino == other.st_ino;
}

} // namespace platform
