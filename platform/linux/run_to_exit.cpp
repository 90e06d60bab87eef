#include "platform/run_to_exit.hpp"

#include <cerrno>
#include <chrono>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/linux/exclusive_lock_held.hpp"
#include "platform/linux/spawn.hpp"

extern char** environ;

namespace platform {

namespace {

lib::Result<int> run(const std::filesystem::path& program, const std::vector<std::string>& args,
                     std::optional<detail::HandedOn> handed) {
    const std::string path = program.string();
    std::vector<char*> argv = detail::argv_of(path, args);
    const detail::ChildDescriptors descriptors(handed);
    const posix_spawn_file_actions_t* actions = descriptors.actions();

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, path.c_str(), actions, nullptr, argv.data(), environ);
    // A file written just before can still be open for writing in a child that another thread
    // forked meanwhile, until that child execs: try again for a moment.
    for (int tries = 0; rc == ETXTBSY && tries < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rc = ::posix_spawn(&pid, path.c_str(), actions, nullptr, argv.data(), environ);
    }
    if (rc != 0)
        return lib::error(lib::os_error_text(rc));

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return lib::error(lib::os_error_text(errno));
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace

lib::Result<int> run_to_exit(const std::filesystem::path& program,
                             const std::vector<std::string>& args) {
    return run(program, args, std::nullopt);
}

lib::Result<int> run_to_exit(const std::filesystem::path& program,
                             const std::vector<std::string>& args, const ExclusiveLock& lock) {
    // Handed on in that child alone: no other program this process starts meanwhile gets it.
    return run(program, args,
               detail::HandedOn{lock.held().fd.get(), detail::handed_lock_descriptor});
}

} // namespace platform
