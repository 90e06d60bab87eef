#include "platform/exclusive_lock.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

#include "platform/linux/exclusive_lock_held.hpp"

namespace platform {

ExclusiveLock::ExclusiveLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
ExclusiveLock::ExclusiveLock(ExclusiveLock&&) noexcept = default;
ExclusiveLock& ExclusiveLock::operator=(ExclusiveLock&&) noexcept = default;
ExclusiveLock::~ExclusiveLock() = default;

namespace {

using Clock = std::chrono::steady_clock;

ExclusiveLock held_by(detail::Fd fd) {
    return ExclusiveLock(std::make_unique<ExclusiveLock::Held>(std::move(fd)));
}

// One try on the open file: true when taken, false while another holder has it.
lib::Result<bool> try_on(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return true;
    if (errno == EWOULDBLOCK)
        return false;
    return lib::error(lib::os_error_text(errno));
}

// The lock on `file`, tried until `deadline`; none when another holder has it still.
lib::Result<std::optional<ExclusiveLock>> lock_until(const std::filesystem::path& file,
                                                     Clock::time_point deadline) {
    detail::Fd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return lib::error(lib::os_error_text(errno));
    // A holder lets go at no signal of its own, so the lock is tried again, ever less often.
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        auto taken = try_on(fd.get());
        if (!taken)
            return taken.error();
        if (*taken)
            return std::optional<ExclusiveLock>(held_by(std::move(fd)));
        const auto now = Clock::now();
        if (now >= deadline)
            return std::optional<ExclusiveLock>();
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

} // namespace

lib::Result<std::optional<ExclusiveLock>> try_exclusive_lock(const std::filesystem::path& file) {
    return lock_until(file, Clock::time_point::min());
}

lib::Result<std::optional<ExclusiveLock>> exclusive_lock(const std::filesystem::path& file,
                                                         std::chrono::milliseconds limit) {
    return lock_until(file, Clock::now() + limit);
}

std::optional<ExclusiveLock> inherited_exclusive_lock(const std::filesystem::path& file) {
    const int fd = detail::handed_lock_descriptor;
    // Whatever else that descriptor may be (nothing, or a file a command line opened there) is
    // left alone: only the lock file itself counts.
    struct stat handed {};
    struct stat named {};
    if (::fstat(fd, &handed) != 0 || ::lstat(file.c_str(), &named) != 0 ||
        !S_ISREG(named.st_mode) || handed.st_dev != named.st_dev || handed.st_ino != named.st_ino)
        return std::nullopt;
    // Held through it already, this takes nothing new; else it is taken here, or is another's.
    auto taken = try_on(fd);
    if (!taken || !*taken)
        return std::nullopt;
    // Handed on further only on purpose.
    (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return held_by(detail::Fd(fd));
}

} // namespace platform
