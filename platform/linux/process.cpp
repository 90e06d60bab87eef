#include "platform/process.hpp"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::string os_error(int code) {
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

} // namespace

lib::Result<int> run_and_wait(const std::string& program, const std::vector<std::string>& args) {
    auto argv = argv_of(program, args);
    pid_t pid;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        return lib::error("cannot start " + program + ": " + os_error(rc));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return lib::error("cannot wait for " + program + ": " + os_error(errno));
    }
    if (!WIFEXITED(status))
        return lib::error(program + " ended by signal " + std::to_string(WTERMSIG(status)));
    return WEXITSTATUS(status);
}

lib::Status start_detached(const std::string& program, const std::vector<std::string>& args) {
    auto argv = argv_of(program, args);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return lib::error("cannot start " + program + ": " + os_error(rc));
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
