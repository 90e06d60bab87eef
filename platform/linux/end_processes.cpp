/*
 * Kills with SIGKILL every other process of the calling user whose program's file name equals the
 * given image name. It then waits up to two seconds for them to go and returns how many were
 * signalled. Each process is opened as a handle first, checked through its /proc status and
 * program path, and signalled through that handle. The handles of the processes signalled stay
 * open until the wait is over.
 */
#include "platform/end_processes.hpp"
#include "platform/linux/end_processes.hpp"

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/linux/process_handles.hpp"

namespace platform {

namespace {

// The real user is the first number after "Uid:" in /proc/<pid>/status; it is none when the file
// cannot be read or the number is missing.
std::optional<uid_t> real_user_of(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "Uid:") {
            unsigned long uid = 0;
            if (status >> uid)
                return static_cast<uid_t>(uid);
            return std::nullopt;
        }
        status.ignore(4096, '\n');
    }
    return std::nullopt;
}

} // namespace

std::string_view image_name_of(std::string_view program_path) {
    constexpr std::string_view gone = " (deleted)";
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name;
    // "/usr/bin/foo (deleted)" gives "foo".
    std::string_view name = program_path.substr(program_path.rfind('/') + 1);
    if (name.ends_with(gone))
        name.remove_suffix(gone.size());
    return name;
}

std::size_t end_processes_by_image(std::string_view image_name) {
    const uid_t user = ::getuid();
    std::vector<int> ended;
    for (pid_t pid : detail::other_processes()) {
        // Looked at through the handle's process, so that the one checked is the one ended.
        int handle = detail::open_process(pid);
        if (handle < 0)
            continue;
        auto program = detail::program_of(pid);
        // A process whose status cannot be read gives none, which never equals the user, so it is
        // passed over.
        if (real_user_of(pid) == user && program && image_name_of(*program) == image_name &&
            detail::signal_process(handle, SIGKILL) == 0) {
            ended.push_back(handle);
            continue;
        }
        ::close(handle);
    }
    const std::size_t count = ended.size();
    // The count is taken before the wait, so processes that outlive the two seconds are still
    // counted.
    detail::wait_gone(ended, std::chrono::steady_clock::now() + std::chrono::seconds(2));
    for (int fd : ended)
        ::close(fd);
    return count;
}

} // namespace platform
