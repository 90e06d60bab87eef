/*
 * Finds the running program's path through /proc/self/exe, and starts a program with given
 * arguments in a new process without waiting for it.
 */
#include "platform/self_process.hpp"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

extern char** environ;

namespace platform {

lib::Result<std::filesystem::path> self_executable() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return lib::error("cannot find the running program: " + ec.message());
    return path;
}

lib::Status relaunch(const std::filesystem::path& program, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn needs argv ended by a null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] is whatever the caller put first in argv; it is not set from program.
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ);
    if (rc != 0)
        return lib::error("cannot start " + program.string() + ": " + std::strerror(rc));
    return {};
}

} // namespace platform
