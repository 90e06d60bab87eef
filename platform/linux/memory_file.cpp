#include "platform/linux/memory_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>

namespace platform::detail {

namespace {

// Whether an in-memory file may be run, where the system asks (and may make them not runnable
// by default); older headers lack the names, older kernels refuse the flags.
constexpr unsigned memory_file_exec = 0x0010U;
constexpr unsigned memory_file_noexec_seal = 0x0008U;

} // namespace

lib::Result<Fd> make_memory_file(const std::string& name, bool runnable) {
    const unsigned runs = runnable ? memory_file_exec : memory_file_noexec_seal;
    int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING | runs);
    if (fd < 0 && errno == EINVAL)
        fd = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return lib::error("cannot make an in-memory file: " + lib::os_error_text(errno));
    return Fd(fd);
}

lib::Status seal_memory_file(int fd) {
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return lib::error("cannot seal the in-memory file: " + lib::os_error_text(errno));
    return {};
}

} // namespace platform::detail
