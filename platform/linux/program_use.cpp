// A process runs the program when /proc/<pid>/exe is the file, or names its path followed by
// " (deleted)" after the file was replaced. Signals go through pidfds, so a number reused by a
// new process is never signalled.
#include "platform/program_use.hpp"

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/linux/process_handles.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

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
    auto link = detail::program_of(pid);
    if (!link)
        return false;
    if (*link == t.path || *link == t.path + " (deleted)")
        return true;
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    struct stat st {};
    return t.has_id && ::stat(exe.c_str(), &st) == 0 && st.st_dev == t.dev && st.st_ino == t.ino;
}

std::vector<pid_t> processes_of(const Target& t) {
    std::vector<pid_t> found;
    for (pid_t pid : detail::other_processes())
        if (runs(pid, t))
            found.push_back(pid);
    return found;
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
        int fd = detail::open_process(pid);
        // Checked again once the process is pinned: the number may have been reused meanwhile.
        if (fd < 0 || !runs(pid, t)) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        if (detail::signal_process(fd, SIGTERM) != 0 && errno != ESRCH) {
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
    detail::wait_gone(fds, std::chrono::steady_clock::now() + grace);
    for (int fd : fds)
        (void)detail::signal_process(fd, SIGKILL);
    // A killed process is gone at once unless the kernel holds it in an uninterruptible wait.
    detail::wait_gone(fds, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    if (!fds.empty()) {
        for (int fd : fds)
            ::close(fd);
        return lib::error("the program's processes did not end");
    }
    return {};
}

} // namespace platform
