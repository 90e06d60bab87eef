#include "platform/single_instance.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/env.hpp"
#include "platform/private_folder.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

lib::Result<sockaddr_un> socket_address(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path))
        return lib::error("socket path too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Waits until the socket is ready for `events` or the deadline passes.
bool wait_for(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

lib::Result<InstancePaths> instance_paths(std::string_view name) {
    fs::path dir;
    if (auto xdg = env("XDG_RUNTIME_DIR"); xdg && !xdg->empty()) {
        dir = *xdg;
    } else {
        // /tmp is shared between users: anything of ours there lives in a folder of our own.
        auto folder = private_folder_in("/tmp", name);
        if (!folder)
            return folder.error();
        dir = *folder;
    }
    const std::string base(name);
    return InstancePaths{dir / (base + ".lock"), dir / (base + ".sock")};
}

lib::Result<std::optional<InstanceClaim>> claim_instance(const InstancePaths& paths) {
    Fd lock(::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0)
        return lib::error("cannot open " + paths.lock.string() + ": " + lib::os_error_text(errno));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return std::optional<InstanceClaim>();
        return lib::error("cannot lock " + paths.lock.string() + ": " + lib::os_error_text(errno));
    }

    auto address = socket_address(paths.socket);
    if (!address)
        return address.error();
    // Whoever held the lock before us is gone; its socket file is stale.
    if (::unlink(paths.socket.c_str()) != 0 && errno != ENOENT)
        return lib::error("cannot remove " + paths.socket.string() + ": " +
                          lib::os_error_text(errno));
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.get() < 0)
        return lib::error("cannot make a socket: " + lib::os_error_text(errno));
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0)
        return lib::error("cannot bind " + paths.socket.string() + ": " +
                          lib::os_error_text(errno));
    ::chmod(paths.socket.c_str(), 0600);
    if (::listen(listener.get(), 16) != 0)
        return lib::error("cannot listen on " + paths.socket.string() + ": " +
                          lib::os_error_text(errno));
    return std::optional<InstanceClaim>(
        InstanceClaim{lock.release(), listener.release(), paths.socket});
}

void release_instance(InstanceClaim& claim) {
    if (claim.listen_fd >= 0) {
        ::close(claim.listen_fd);
        claim.listen_fd = -1;
    }
    if (!claim.socket.empty()) {
        ::unlink(claim.socket.c_str());
        claim.socket.clear();
    }
    if (claim.lock_fd >= 0) {
        ::close(claim.lock_fd); // drops the lock
        claim.lock_fd = -1;
    }
}

bool peer_is_same_user(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

lib::Status hand_over(const fs::path& socket, std::string_view message, int tries,
                      std::chrono::milliseconds interval, std::chrono::milliseconds timeout) {
    auto address = socket_address(socket);
    if (!address)
        return address.error();
    Fd connection;
    int last_error = 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(interval);
        Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd.get() < 0)
            return lib::error("cannot make a socket: " + lib::os_error_text(errno));
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) ==
            0) {
            connection = Fd(fd.release());
            break;
        }
        last_error = errno;
    }
    if (connection.get() < 0)
        return lib::error("no running instance at " + socket.string() + ": " +
                          lib::os_error_text(last_error));
    if (!peer_is_same_user(connection.get()))
        return lib::error("the instance socket belongs to another user");

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int flags = ::fcntl(connection.get(), F_GETFL);
    ::fcntl(connection.get(), F_SETFL, flags | O_NONBLOCK);
    while (!message.empty()) {
        if (!wait_for(connection.get(), POLLOUT, deadline))
            return lib::error("the running instance did not take the arguments in time");
        ssize_t sent = ::send(connection.get(), message.data(), message.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return lib::error("cannot send to the running instance: " + lib::os_error_text(errno));
        }
        message.remove_prefix(static_cast<std::size_t>(sent));
    }
    ::shutdown(connection.get(), SHUT_WR);
    for (;;) {
        if (!wait_for(connection.get(), POLLIN, deadline))
            return lib::error("the running instance did not take the arguments in time");
        char ack = 0;
        ssize_t got = ::recv(connection.get(), &ack, 1, 0);
        if (got == 1)
            return {};
        if (got == 0)
            return lib::error("the running instance closed the connection");
        if (errno != EINTR && errno != EAGAIN)
            return lib::error("cannot read from the running instance: " +
                              lib::os_error_text(errno));
    }
}

} // namespace platform
