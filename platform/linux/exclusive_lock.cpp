#include "platform/exclusive_lock.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

#include "platform/linux/exclusive_lock_held.hpp"

namespace platform {

ExclusiveLock::ExclusiveLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
ExclusiveLock::ExclusiveLock(ExclusiveLock&&) noexcept = default;
ExclusiveLock& ExclusiveLock::operator=(ExclusiveLock&&) noexcept = default;
ExclusiveLock::~ExclusiveLock() = default;

namespace {

// The lock on `file`; none when `wait` is false and another holder has it.
lib::Result<std::optional<ExclusiveLock>> lock(const std::filesystem::path& file, bool wait) {
    detail::Fd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return lib::error(lib::os_error_text(errno));
    int rc;
    do {
        rc = ::flock(fd.get(), LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK)
            return std::optional<ExclusiveLock>();
        return lib::error(lib::os_error_text(errno));
    }
    return std::optional<ExclusiveLock>(
        ExclusiveLock(std::make_unique<ExclusiveLock::Held>(std::move(fd))));
}

} // namespace

lib::Result<std::optional<ExclusiveLock>> try_exclusive_lock(const std::filesystem::path& file) {
    return lock(file, false);
}

lib::Result<ExclusiveLock> exclusive_lock(const std::filesystem::path& file) {
    auto held = lock(file, true);
    if (!held)
        return held.error();
    return std::move(**held);
}

} // namespace platform
