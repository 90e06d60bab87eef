#include "platform/open_url.hpp"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#include "lib/thread.hpp"

extern char** environ;

namespace platform {

lib::Status open_url(std::string_view url) {
    std::string program = "xdg-open";
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0)
        return lib::error("cannot start xdg-open: " + std::string(std::strerror(rc)));
    // Reaped away from the caller, who must not wait for the browser.
    auto reaper = lib::spawn_thread("xdg-open-reaper", 0, [pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    });
    (void)reaper;
    return {};
}

} // namespace platform
