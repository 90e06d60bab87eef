#include "platform/end_processes.hpp"
#include "platform/linux/end_processes.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A handle on one process that stays valid when its number is reused.
int open_process(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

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

std::optional<std::string> program_of(pid_t pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::string target(4096, '\0');
    ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    return target;
}

// Waits until every handle reports its process gone, or until the limit has passed.
void wait_gone(std::vector<int>& handles, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::vector<pollfd> waiting;
    for (int fd : handles)
        waiting.push_back(pollfd{fd, POLLIN, 0});
    while (!waiting.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        int n = ::poll(waiting.data(), waiting.size(), static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR)
            return;
        std::erase_if(waiting, [](const pollfd& p) { return p.revents != 0; });
    }
}

} // namespace

std::string_view image_name_of(std::string_view program_path) {
    constexpr std::string_view gone = " (deleted)";
    std::string_view name = program_path.substr(program_path.rfind('/') + 1);
    if (name.ends_with(gone))
        name.remove_suffix(gone.size());
    return name;
}

std::size_t end_processes_by_image(std::string_view image_name) {
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    const pid_t self = ::getpid();
    const uid_t user = ::getuid();
    std::vector<int> ended;
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        long number = std::strtol(entry->d_name, &end, 10);
        if (*entry->d_name == '\0' || *end != '\0' || number <= 0 || number == self)
            continue;
        const auto pid = static_cast<pid_t>(number);
        // Looked at through the handle's process, so that the one checked is the one ended.
        int handle = open_process(pid);
        if (handle < 0)
            continue;
        auto program = program_of(pid);
        if (real_user_of(pid) == user && program && image_name_of(*program) == image_name &&
            ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0) == 0) {
            ended.push_back(handle);
            continue;
        }
        ::close(handle);
    }
    ::closedir(proc);
    wait_gone(ended, std::chrono::seconds(2));
    for (int fd : ended)
        ::close(fd);
    return ended.size();
}

} // namespace platform
