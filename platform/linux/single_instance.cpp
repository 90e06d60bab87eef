/*
 * Keeps one running instance per name for this user. The first launch takes an exclusive lock in a
 * private runtime folder and listens on a Unix socket beside it; later launches connect, send
 * their message, and wait for one byte meaning it was taken. After claim_instance, listen starts a
 * thread running serve, which polls the stop event, the listener and the launches still sending,
 * and gives each complete message to the handler with an InstanceReply. That reply's Connection is
 * shared with the claim's list of unanswered launches, so whichever answers first counts and the
 * State destructor answers the rest "not taken". claim_or_hand_over alternates claiming and
 * handing over until one succeeds or time runs out.
 */
#include "platform/single_instance.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "lib/thread.hpp"
#include "platform/exclusive_lock.hpp"
#include "platform/linux/fd.hpp"
#include "platform/linux/single_instance.hpp"
#include "platform/private_folder.hpp"

namespace platform {

namespace fs = std::filesystem;
using detail::Fd;
using Clock = std::chrono::steady_clock;

// Shared by the handler's InstanceReply and the claim's unanswered list; the mutex lets either
// thread answer.
struct InstanceReply::Connection {
    std::mutex lock;
    Fd fd;

    // The first answer only; the launch reads a closed connection without one as "not taken".
    void answer(bool taken) {
        std::lock_guard held(lock);
        // A closed fd marks the connection answered, so any later answer does nothing.
        if (fd.get() < 0)
            return;
        if (taken) {
            // Sent non-blocking and without SIGPIPE, so a launch that has gone away neither stalls
            // nor kills the answering thread.
            const char ack = 1;
            (void)::send(fd.get(), &ack, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        // Closing gives the launch end-of-file, which hand_over reads as "not taken" unless the
        // byte came first.
        fd = Fd();
    }
};

InstanceReply::InstanceReply(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

void InstanceReply::taken() {
    connection_->answer(true);
}

namespace {

// One later launch, read to its end.
struct Incoming {
    Fd fd;
    std::string data;
    // Moved forward on each read that brings data; a launch silent past it is dropped unanswered.
    Clock::time_point deadline;
};

// The launches the claim has heard from and not answered: those still sending, and those whose
// message its handler holds.
struct Launches {
    std::vector<Incoming> reading;
    // Weak: a reply the handler has answered and released expires and is pruned in deliver.
    std::vector<std::weak_ptr<InstanceReply::Connection>> unanswered;
};

} // namespace

struct InstanceClaim::State {
    std::optional<PrivateFolder> folder; // the socket's path leads into it
    std::optional<ExclusiveLock> lock;
    Fd listener; // listening, non-blocking, close-on-exec
    fs::path socket;
    // An eventfd; a valid one also marks that listen has started the thread.
    Fd stop; // an event that ends the listening thread
    lib::Thread thread;
    Launches launches; // the listening thread's while it runs

    ~State() {
        // Only when a thread runs: the write wakes serve's poll on the stop event, and join waits
        // for serve to return before launches is touched here.
        if (stop.get() >= 0) {
            const std::uint64_t one = 1;
            (void)!::write(stop.get(), &one, sizeof one);
            thread.join();
        }
        // Nobody new finds it, then it is free to claim; only then do the launches it has not
        // answered learn that nobody took their message, so that the claim they try next
        // succeeds. Launches still waiting to be accepted learn it as the listener closes.
        ::unlink(socket.c_str());
        lock.reset();
        listener = Fd();
        // Connections still sending are closed unanswered, which their launches read as not taken.
        launches.reading.clear();
        for (const auto& waiting : launches.unanswered)
            if (auto connection = waiting.lock())
                connection->answer(false);
    }
};

namespace {

lib::Result<sockaddr_un> socket_address(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // sun_path must hold the path and its terminating null; Linux's 108-byte sun_path fits paths
    // of up to 107 bytes.
    if (text.size() >= sizeof(address.sun_path))
        return lib::error("socket path too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// True when the process at the other end of the connected socket runs as this user.
bool peer_is_same_user(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    // If the credentials cannot be read, the peer counts as another user.
    return credentials.uid == ::getuid();
}

// Waits until the socket is ready for `events` or the deadline passes.
bool wait_for(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Truncated to whole milliseconds; under 1 ms left counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        // Any event, an error or hang-up too, counts as ready; the caller's send or recv then
        // reports it.
        if (rc > 0)
            return true;
        // An interrupted poll recomputes the time left and waits again.
        if (rc < 0 && errno != EINTR)
            return false;
    }
}

// Reads what is there; true while the launch has more to send.
bool read_some(Incoming& c, std::size_t max_size, bool& complete) {
    // True after EAGAIN, as more may come; false once the peer has closed (complete set), the data
    // passed max_size, or a read failed. Only the closed case is delivered.
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(c.fd.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            c.data.append(buffer, static_cast<std::size_t>(n));
            // Over the limit the launch is dropped with complete still false, so nothing is
            // delivered and it reads the close as not taken.
            if (c.data.size() > max_size)
                return false;
            continue;
        }
        if (n == 0) {
            complete = true;
            return false;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void accept_launches(int listener, std::vector<Incoming>& reading,
                     std::chrono::milliseconds timeout) {
    for (;;) {
        // The listener is non-blocking, so accept4 fails once no connection is waiting, ending the
        // loop; accepted sockets are non-blocking for read_some.
        Fd fd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (fd.get() < 0)
            return;
        // Messages are taken only from this user's own launches.
        if (peer_is_same_user(fd.get()))
            reading.push_back({std::move(fd), {}, Clock::now() + timeout});
    }
}

// Hands a launch's whole message to the handler, with the reply that answers it.
void deliver(Incoming& launch, Launches& launches, const InstanceMessageHandler& handler) {
    // Prunes replies already released so the list does not grow with every launch.
    std::erase_if(launches.unanswered, [](const auto& waiting) { return waiting.expired(); });
    auto connection = std::make_shared<InstanceReply::Connection>();
    connection->fd = std::move(launch.fd);
    launches.unanswered.push_back(connection);
    // The handler runs on the listening thread; no other launch is read or accepted until it
    // returns.
    handler(std::move(launch.data), InstanceReply(std::move(connection)));
}

void serve(int listener, int stop, std::size_t max_size, std::chrono::milliseconds timeout,
           const InstanceMessageHandler& handler, Launches& launches) {
    std::vector<Incoming>& reading = launches.reading;
    for (;;) {
        // Indices matter below: polled[0] is stop, polled[1] the listener, polled[i + 2] is
        // reading[i].
        std::vector<pollfd> polled{{stop, POLLIN, 0}, {listener, POLLIN, 0}};
        Clock::time_point next = Clock::time_point::max();
        for (const Incoming& c : reading) {
            polled.push_back({c.fd.get(), POLLIN, 0});
            next = std::min(next, c.deadline);
        }
        // With nothing being read, poll waits without a time limit; otherwise until the earliest
        // deadline, rounded up so it does not wake early and spin: 2.3 ms left waits 3 ms.
        int wait = -1;
        if (!reading.empty())
            wait = static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count()));
        if (::poll(polled.data(), polled.size(), wait) < 0 && errno != EINTR)
            return;
        // Any event on stop ends serve, leaving connections still in reading for the State
        // destructor to close.
        if (polled[0].revents != 0)
            return;

        // Rebuilt each round without delivered, failed and timed-out launches; those left out
        // close as the old vector is replaced.
        std::vector<Incoming> open;
        for (std::size_t i = 0; i < reading.size(); ++i) {
            Incoming& c = reading[i];
            bool complete = false;
            if (polled[i + 2].revents != 0) {
                if (!read_some(c, max_size, complete)) {
                    if (complete)
                        deliver(c, launches, handler);
                    continue;
                }
                c.deadline = Clock::now() + timeout;
            }
            // A launch with no event stays only until its deadline.
            if (Clock::now() < c.deadline)
                open.push_back(std::move(c));
        }
        reading = std::move(open);
        // Accepted after the rebuild, so new connections are polled from the next round.
        if (polled[1].revents != 0)
            accept_launches(listener, reading, timeout);
    }
}

} // namespace

// Lock and socket sit in the same private folder, named after name: "app" gives app.lock and
// app.sock.
lib::Result<InstancePlace> instance_place(std::string_view name) {
    auto folder = private_runtime_folder(name);
    if (!folder)
        return folder.error();
    const std::string base(name);
    fs::path lock = folder->entry(base + ".lock");
    fs::path socket = folder->entry(base + ".sock");
    return InstancePlace{std::move(*folder), std::move(lock), std::move(socket)};
}

InstanceClaim::InstanceClaim(std::unique_ptr<State> state) : state_(std::move(state)) {}
InstanceClaim::InstanceClaim(InstanceClaim&&) noexcept = default;
InstanceClaim& InstanceClaim::operator=(InstanceClaim&&) noexcept = default;
InstanceClaim::~InstanceClaim() = default;

lib::Result<std::optional<InstanceClaim>> claim_instance(std::string_view name) {
    auto place = instance_place(name);
    if (!place)
        return place.error();
    // Only for messages; the real paths come from place.
    const fs::path shown = place->folder.path() / name;
    auto lock = try_exclusive_lock(place->lock);
    if (!lock)
        return lib::error("cannot lock " + shown.string() + ".lock: " + lock.error().message);
    // The lock is held elsewhere: no claim, and no error.
    if (!*lock)
        return std::optional<InstanceClaim>();

    auto address = socket_address(place->socket);
    if (!address)
        return address.error();
    // Whoever held the lock before us is gone; its socket file is stale.
    if (::unlink(place->socket.c_str()) != 0 && errno != ENOENT)
        return lib::error("cannot remove " + shown.string() +
                          ".sock: " + lib::os_error_text(errno));
    // Non-blocking so that accept_launches can take every waiting connection and stop when none is
    // left.
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.get() < 0)
        return lib::error("cannot make a socket: " + lib::os_error_text(errno));
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0)
        return lib::error("cannot bind " + shown.string() + ".sock: " + lib::os_error_text(errno));
    auto state = std::make_unique<InstanceClaim::State>();
    state->socket = place->socket;
    state->folder = std::move(place->folder);
    state->lock = std::move(*lock);
    state->listener = std::move(listener);
    ::chmod(state->socket.c_str(), 0600);
    // From here connections queue even before listen() starts the thread; a failure from here on
    // leaves state to its destructor, which removes the socket and releases the lock.
    if (::listen(state->listener.get(), 16) != 0)
        return lib::error("cannot listen on " + shown.string() +
                          ".sock: " + lib::os_error_text(errno));
    return std::optional<InstanceClaim>(InstanceClaim(std::move(state)));
}

lib::Status InstanceClaim::listen(std::size_t max_size, std::chrono::milliseconds timeout,
                                  InstanceMessageHandler handler) {
    // A claim listens once; a valid stop marks a running thread.
    if (state_->stop.get() >= 0)
        return lib::error("the instance is listening already");
    Fd stop(::eventfd(0, EFD_CLOEXEC));
    if (stop.get() < 0)
        return lib::error(lib::os_error_text(errno));
    // The thread gets raw descriptors and a pointer into State, which owns them, stays put behind
    // its unique_ptr, and joins the thread before closing them.
    auto thread =
        lib::spawn_thread("instance", 0,
                          [listener = state_->listener.get(), stop = stop.get(), max_size, timeout,
                           handler = std::move(handler), launches = &state_->launches] {
                              serve(listener, stop, max_size, timeout, handler, *launches);
                          });
    // On failure, stop closes as it leaves scope and state_->stop stays invalid, so the destructor
    // joins nothing.
    if (!thread)
        return thread.error();
    state_->thread = std::move(*thread);
    // Set only once the thread exists, so the destructor wakes and joins only a started thread.
    state_->stop = std::move(stop);
    return {};
}

lib::Status hand_over(std::string_view name, std::string_view message, int tries,
                      std::chrono::milliseconds interval, std::chrono::milliseconds timeout) {
    auto place = instance_place(name);
    if (!place)
        return place.error();
    const fs::path shown = place->folder.path() / (std::string(name) + ".sock");
    auto address = socket_address(place->socket);
    if (!address)
        return address.error();
    Fd connection;
    int last_error = 0;
    // Up to tries connects, interval apart: tries 3 with 100 ms waits 200 ms in all. With tries 0
    // or less there is no attempt.
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(interval);
        Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd.get() < 0)
            return lib::error("cannot make a socket: " + lib::os_error_text(errno));
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) ==
            0) {
            connection = std::move(fd);
            break;
        }
        last_error = errno;
    }
    if (connection.get() < 0)
        return lib::error("no running instance at " + shown.string() + ": " +
                          lib::os_error_text(last_error));
    // Checks the listening side's user too, so no message goes to a socket of another user.
    if (!peer_is_same_user(connection.get()))
        return lib::error("the instance socket belongs to another user");

    // One deadline covers both sending and waiting for the answer.
    const auto deadline = Clock::now() + timeout;
    int flags = ::fcntl(connection.get(), F_GETFL);
    ::fcntl(connection.get(), F_SETFL, flags | O_NONBLOCK);
    // Sent before any wait: a connection made as the time runs out still carries the message,
    // never nothing.
    while (!message.empty()) {
        ssize_t sent = ::send(connection.get(), message.data(), message.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            const int err = errno;
            // EAGAIN waits for room until the deadline; EINTR retries at once.
            if (err == EAGAIN && !wait_for(connection.get(), POLLOUT, deadline))
                return lib::error("the running instance did not take the arguments in time");
            if (err == EINTR || err == EAGAIN)
                continue;
            return lib::error("cannot send to the running instance: " + lib::os_error_text(err));
        }
        // A partial send drops what was sent and loops with the rest.
        message.remove_prefix(static_cast<std::size_t>(sent));
    }
    ::shutdown(connection.get(), SHUT_WR);
    // The write side is shut so the instance reads end-of-file and delivers; then one byte means
    // taken and end-of-file means not taken.
    for (;;) {
        if (!wait_for(connection.get(), POLLIN, deadline))
            return lib::error("the running instance did not take the arguments in time");
        char ack = 0;
        ssize_t got = ::recv(connection.get(), &ack, 1, 0);
        if (got == 1)
            return {};
        if (got == 0)
            return lib::error("the running instance did not take the arguments");
        if (errno != EINTR && errno != EAGAIN)
            return lib::error("cannot read from the running instance: " +
                              lib::os_error_text(errno));
    }
}

lib::Result<InstanceLaunch> claim_or_hand_over(std::string_view name, std::string_view message,
                                               int tries, std::chrono::milliseconds interval,
                                               std::chrono::milliseconds timeout) {
    // One deadline across all attempts; each hand_over gets only the time that is left.
    const auto deadline = Clock::now() + timeout;
    for (bool first = true;; first = false) {
        if (!first)
            std::this_thread::sleep_for(interval);
        auto claim = claim_instance(name);
        if (!claim)
            return claim.error();
        // Claimed: this launch is the instance, and false says no message was handed over.
        if (*claim)
            return InstanceLaunch{std::move(*claim), false};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Out of time: an empty InstanceLaunch, neither claimed nor handed over.
        if (left.count() <= 0)
            return InstanceLaunch{};
        // A failed hand-over, with nobody listening or the message not taken, loops back to claim
        // again after interval.
        if (hand_over(name, message, tries, interval, left))
            return InstanceLaunch{std::nullopt, true};
    }
}

} // namespace platform
