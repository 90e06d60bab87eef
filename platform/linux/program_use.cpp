// A process runs the program when /proc/<pid>/exe is the file, or names its path followed by
// " (deleted)" after the file was replaced. Signals go through pidfds, so a number reused by a
// new process is never signalled.
#include "platform/program_use.hpp"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

int open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int send_signal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

struct Target {
    std::string path;
    bool has_id = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

Target target_of(const fs::path& program) {
    Target t;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(program, ec), ec);
    t.path = (ec ? program : canonical).string();
    struct stat st {};
    if (::stat(program.c_str(), &st) == 0) {
        t.has_id = true;
        t.dev = st.st_dev;
        t.ino = st.st_ino;
    }
    return t;
}

bool runs(pid_t pid, const Target& t) {
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    char buf[4096];
    ssize_t n = ::readlink(exe.c_str(), buf, sizeof buf);
    if (n <= 0 || n == sizeof buf)
        return false;
    std::string_view link(buf, static_cast<std::size_t>(n));
    if (link == t.path || link == t.path + " (deleted)")
        return true;
    struct stat st {};
    return t.has_id && ::stat(exe.c_str(), &st) == 0 && st.st_dev == t.dev && st.st_ino == t.ino;
}

std::vector<pid_t> processes_of(const Target& t) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return found;
    const pid_t self = ::getpid();
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        if (runs(static_cast<pid_t>(pid), t))
            found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

// Waits until every pidfd reports its process gone, or the deadline passes. The ones still
// running stay in `fds`.
void wait_gone(std::vector<int>& fds, std::chrono::steady_clock::time_point deadline) {
    while (!fds.empty()) {
        // Rounded up, so that the wait never ends before the deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        std::vector<pollfd> p;
        for (int fd : fds)
            p.push_back({fd, POLLIN, 0});
        int n = ::poll(p.data(), p.size(), static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR)
            return;
        std::vector<int> running;
        for (const pollfd& q : p) {
            if (q.revents != 0)
                ::close(q.fd);
            else
                running.push_back(q.fd);
        }
        fds = std::move(running);
    }
}

} // namespace

ProgramUse program_use(const fs::path& program) {
    ProgramUse use = ProgramUse::unused;
    for (pid_t pid : processes_of(target_of(program))) {
        if (::kill(pid, 0) != 0 && errno == EPERM)
            return ProgramUse::in_use_without_rights;
        use = ProgramUse::in_use;
    }
    return use;
}

lib::Status close_program(const fs::path& program, std::chrono::milliseconds grace) {
    const Target t = target_of(program);
    std::vector<int> fds;
    lib::Status status;
    for (pid_t pid : processes_of(t)) {
        int fd = open_pidfd(pid);
        // Checked again once the process is pinned: the number may have been reused meanwhile.
        if (fd < 0 || !runs(pid, t)) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        if (send_signal(fd, SIGTERM) != 0 && errno != ESRCH) {
            status = lib::error(lib::os_error_text(errno));
            ::close(fd);
            continue;
        }
        fds.push_back(fd);
    }
    if (!status) {
        for (int fd : fds)
            ::close(fd);
        return status;
    }
    wait_gone(fds, std::chrono::steady_clock::now() + grace);
    for (int fd : fds)
        (void)send_signal(fd, SIGKILL);
    // A killed process is gone at once unless the kernel holds it in an uninterruptible wait.
    wait_gone(fds, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    if (!fds.empty()) {
        for (int fd : fds)
            ::close(fd);
        return lib::error("the program's processes did not end");
    }
    return {};
}

} // namespace platform
