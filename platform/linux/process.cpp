#include "platform/process.hpp"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/thread.hpp"

extern char** environ;

namespace platform {

namespace {

std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

lib::Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& args,
                         const posix_spawnattr_t* attr = nullptr) {
    auto argv = argv_of(program, args);
    pid_t pid;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, attr, argv.data(), environ);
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
    if (!WIFEXITED(status))
        return lib::error(program + " ended by signal " + std::to_string(WTERMSIG(status)));
    return WEXITSTATUS(status);
}

} // namespace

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
    auto reaper = lib::spawn_thread(program + " reaper", 0,
                                    [program, p = *pid] { (void)wait_for(program, p); });
    (void)reaper; // detached when the handle goes
    return {};
}

lib::Status start_detached(const std::string& program, const std::vector<std::string>& args) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    auto pid = spawn(program, args, &attr);
    posix_spawnattr_destroy(&attr);
    if (!pid)
        return pid.error();
    // Nobody waits for it; a reaper thread would outlive the shell anyway, so let init adopt it
    // once this process ends.
    return {};
}

lib::Result<std::filesystem::path> current_exe() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return lib::error("cannot find the running program: " + ec.message());
    return p;
}

} // namespace platform
