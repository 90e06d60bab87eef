/*
 * Runs a function in a forked child and returns the text it writes back through a pipe, reading
 * until the pipe ends and then reaping the child. The other-user form first switches the child to
 * gid and uid 65534, though only when it runs as root.
 */
#include "platform/tests/other_user.hpp"

#include <sys/wait.h>
#include <unistd.h>

namespace platform::test_support {

namespace {

std::string in_child_process(const std::function<std::string()>& fn, bool other_user) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // A failed switch ends the child without writing, so the caller gets an empty string.
        if (other_user && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(1);
        std::string text = fn();
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    // End of file comes once the child has exited and its write end is closed, since the parent
    // closed its own copy.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return text;
}

} // namespace

std::string in_child_as_other_user(const std::function<std::string()>& fn) {
    return in_child_process(fn, true);
}

std::string in_child(const std::function<std::string()>& fn) {
    return in_child_process(fn, false);
}

} // namespace platform::test_support
