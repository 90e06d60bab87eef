/*
 * Starts child programs either with posix_spawnp for plain starts or, in the bounded run_and_wait,
 * with fork and execve. In the fork path the child sets up its output, parent-death signal and
 * file size limit before the exec. A close-on-exec pipe carries the child's errno back: an exec
 * that succeeds closes the pipe with nothing written, so the parent's read sees end of file.
 * wait_for retries on EINTR and turns a death by signal into an error. start_reaped waits on a
 * thread so no zombie is left, while start_in_new_session leaves its child unwaited.
 */
#include "platform/process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/thread.hpp"
#include "platform/linux/spawn.hpp"

extern char** environ;

namespace platform {

namespace {

using detail::argv_of;

lib::Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& args,
                         const posix_spawnattr_t* attr = nullptr,
                         std::optional<detail::HandedOn> handed = std::nullopt) {
    auto argv = argv_of(program, args);
    const detail::ChildDescriptors descriptors(handed);
    pid_t pid;
    // posix_spawnp returns the error number instead of setting errno, so `rc` is what gets turned
    // into text.
    int rc = posix_spawnp(&pid, program.c_str(), descriptors.actions(), attr, argv.data(), environ);
    if (rc != 0)
        return lib::error("cannot start " + program + ": " + lib::os_error_text(rc));
    return pid;
}

lib::Result<int> wait_for(const std::string& program, pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return lib::error("cannot wait for " + program + ": " + lib::os_error_text(errno));
    }
    // The exit code is read only for a normal exit; any other end is reported with its signal
    // number.
    if (!WIFEXITED(status))
        return lib::error(program + " ended by signal " + std::to_string(WTERMSIG(status)));
    return WEXITSTATUS(status);
}

// The file execvp would run, looked up before a fork so that the child allocates nothing.
std::string find_program(const std::string& program) {
    // A name containing a slash is used as it stands, as execvp does, with no PATH search.
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    // An unset or empty PATH falls back to the fixed list of three folders.
    std::string_view rest = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        std::size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // An empty entry means the current folder: with PATH=":/bin" the first candidate is
        // "./prog".
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        struct stat st {};
        // stat follows links; S_ISREG rules out a folder whose execute bit would pass the access
        // check.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return program; // execve then fails with "not found"
        rest.remove_prefix(colon + 1);
    }
}

// A new file for the child's output: never through a link, never into a FIFO.
lib::Result<int> open_new_output(const std::filesystem::path& path) {
    // Removing whatever stands at the path first, a link included, lets O_EXCL make a fresh file;
    // if anything reappears before the open, O_EXCL and O_NOFOLLOW make the open fail instead of
    // writing through it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return lib::error(lib::os_error_text(errno));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return lib::error(lib::os_error_text(errno));
    return fd;
}

} // namespace

lib::Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& args,
                              const ChildBounds& bounds) {
    int output = -1;
    if (bounds.output) {
        auto fd = open_new_output(*bounds.output);
        if (!fd)
            return lib::error("cannot make " + bounds.output->string() + ": " + fd.error().message);
        output = *fd;
    }
    // The lookup and the argv both allocate, so they are done before the fork and the child only
    // reads their results.
    const std::string file = find_program(program);
    auto argv = argv_of(program, args);
    // Taken before the fork so the child can compare it with getppid and tell whether its parent
    // has already gone.
    const pid_t parent = ::getpid();
    int report[2]; // carries the child's errno when it cannot start the program
    // Both ends are close-on-exec, so a successful execve closes the child's write end on its own.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        int e = errno;
        if (output >= 0)
            ::close(output);
        return lib::error("cannot start " + program + ": " + lib::os_error_text(e));
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        sigset_t all;
        // The child inherits the signal mask of the forking thread; clearing it starts the program
        // with no signals blocked.
        sigemptyset(&all);
        ::sigprocmask(SIG_SETMASK, &all, nullptr);
        int failed = 0;
        // If the parent died before prctl took effect, getppid no longer matches, so the child
        // reports ESRCH instead of running on without a parent.
        if (bounds.ends_with_caller &&
            (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent))
            failed = ESRCH;
        if (!failed && output >= 0 && ::dup2(output, STDOUT_FILENO) < 0)
            failed = errno;
        // The program gets 0 to 2 alone; the report, close-on-exec, waits as 3 for the exec.
        int reporting = report[1];
        // dup3 fails when both numbers are equal, hence the check; moving the write end to 3 lets
        // closefrom(4) keep it, and a descriptor that was already 3 has been copied to 1 by then.
        if (!failed && reporting != 3) {
            if (::dup3(reporting, 3, O_CLOEXEC) < 0)
                failed = errno;
            else
                reporting = 3;
        }
        if (!failed)
            ::closefrom(4);
        if (!failed && bounds.max_file_size) {
            // A write past the limit then fails instead of ending the child.
            ::signal(SIGXFSZ, SIG_IGN);
            // The soft and hard limits are both set, so the program cannot raise its own limit.
            rlimit limit{static_cast<rlim_t>(*bounds.max_file_size),
                         static_cast<rlim_t>(*bounds.max_file_size)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                failed = errno;
        }
        if (!failed) {
            ::execve(file.c_str(), argv.data(), environ);
            failed = errno;
        }
        (void)!::write(reporting, &failed, sizeof failed);
        ::_exit(127);
    }
    // errno is saved before the close calls, which could change it.
    int fork_error = pid < 0 ? errno : 0;
    ::close(report[1]);
    if (output >= 0)
        ::close(output);
    if (pid < 0) {
        ::close(report[0]);
        return lib::error("cannot start " + program + ": " + lib::os_error_text(fork_error));
    }
    int child_error = 0;
    ssize_t n;
    // The read returns the size of an int when the child failed to start, and 0 once the exec has
    // closed the pipe.
    do {
        n = ::read(report[0], &child_error, sizeof child_error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // The child is waited for even after a start failure, so its _exit(127) is reaped.
    auto status = wait_for(program, pid);
    // Anything short of a whole int counts as a start, and the exit status is returned.
    if (n == static_cast<ssize_t>(sizeof child_error))
        return lib::error("cannot start " + program + ": " + lib::os_error_text(child_error));
    return status;
}

lib::Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& args) {
    auto pid = spawn(program, args);
    if (!pid)
        return pid.error();
    return wait_for(program, *pid);
}

lib::Status start_reaped(const std::string& program, const std::vector<std::string>& args) {
    auto pid = spawn(program, args);
    if (!pid)
        return pid.error();
    // The thread keeps its own copies of the name and pid, and its wait reaps the child whenever
    // it ends.
    auto reaper = lib::spawn_thread(program + " reaper", 0,
                                    [program, p = *pid] { (void)wait_for(program, p); });
    (void)reaper; // detached when the handle goes
    return {};
}

lib::Status detail::start_in_new_session(const std::string& program,
                                         const std::vector<std::string>& args,
                                         std::optional<HandedOn> handed) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // POSIX_SPAWN_SETSID puts the child in a session of its own, away from the caller's terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    auto pid = spawn(program, args, &attr, handed);
    posix_spawnattr_destroy(&attr);
    if (!pid)
        return pid.error();
    // Nobody waits for it; a reaper thread would outlive the shell anyway, so let init adopt it
    // once this process ends.
    return {};
}

lib::Status start_detached(const std::string& program, const std::vector<std::string>& args) {
    return detail::start_in_new_session(program, args);
}

lib::Result<std::filesystem::path> current_exe() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return lib::error("cannot find the running program: " + ec.message());
    return p;
}

} // namespace platform
