#pragma once
// A file descriptor owned by one object, closed when it goes; reading a known length from one,
// writing all of some bytes to one.

#include <cerrno>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "lib/result.hpp"

namespace platform::detail {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// `size` bytes read from the descriptor's position. The error is the system's text, EIO's for an
// end that comes before them.
inline lib::Result<std::string> read_exactly(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return lib::error(lib::os_error_text(n < 0 ? errno : EIO));
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

// All of `bytes` written at the descriptor's position. The error is the system's text.
inline lib::Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return lib::error(lib::os_error_text(errno));
        if (n == 0)
            return lib::error("failed to write whole buffer");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

} // namespace platform::detail
