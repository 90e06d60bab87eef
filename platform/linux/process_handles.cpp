/*
 * Reads /proc for the numbers of running processes and for the program each one runs, and calls
 * the pidfd system calls directly through syscall. wait_gone polls the pidfds, each of which
 * becomes readable when its process ends. It closes every handle that reports and keeps the rest
 * until the deadline.
 */
#include "platform/linux/process_handles.hpp"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::detail {

std::vector<pid_t> other_processes() {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return found;
    const pid_t self = ::getpid();
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // strtol stops at the first non-digit, so names like "meminfo" leave *end nonzero, and
        // "self" yields 0.
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

std::optional<std::string> program_of(pid_t pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::string target(4096, '\0');
    // readlink adds no terminating zero and cuts long targets short without saying so; a result
    // that fills the whole 4096-byte buffer may be cut, so it is refused.
    ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    return target;
}

int open_process(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int signal_process(int handle, int signal) {
    // A null info argument sends the signal as kill would; the final 0 is the flags.
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0));
}

void wait_gone(std::vector<int>& handles, std::chrono::steady_clock::time_point deadline) {
    while (!handles.empty()) {
        // Rounded up, so that the wait never ends before the deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        std::vector<pollfd> p;
        for (int fd : handles)
            p.push_back({fd, POLLIN, 0});
        int n = ::poll(p.data(), p.size(), static_cast<int>(left.count()));
        // After EINTR every revents is still 0, so all handles are kept and the time left is
        // worked out again.
        if (n < 0 && errno != EINTR)
            return;
        std::vector<int> running;
        for (const pollfd& q : p) {
            // Any reported event, an error or hangup included, counts as the process gone.
            if (q.revents != 0)
                ::close(q.fd);
            else
                running.push_back(q.fd);
        }
        handles = std::move(running);
    }
}

} // namespace platform::detail
