#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/exclusive_lock.hpp"
#include "platform/linux/exclusive_lock_held.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// In a new process whose descriptor 3 `put` makes: 't' when it takes up the lock on `file` from
// there (and it is then closed on exec), 'n' when it finds none.
char taken_up(const fs::path& file, const std::function<void()>& put) {
    int fds[2];
    if (::pipe(fds) != 0)
        return '?';
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(3);
        put();
        auto lock = inherited_exclusive_lock(file);
        char c = !lock ? 'n' : (::fcntl(3, F_GETFD) & FD_CLOEXEC) ? 't' : 'x';
        (void)!::write(fds[1], &c, 1);
        ::_exit(0);
    }
    ::close(fds[1]);
    char c = '?';
    (void)!::read(fds[0], &c, 1);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return c;
}

// The lock handed on as descriptor 3 is taken up; anything else found there is left alone.
TEST(InheritedLock, OnlyTheLockItselfHandedOn) {
    test_support::ScratchFolder scratch("inherited-lock-test");
    const fs::path file = scratch.root / "instalacion.lock";
    const fs::path other = scratch.write("otro.lock", "");
    auto held = try_exclusive_lock(file);
    ASSERT_TRUE(held && *held);
    // The same open lock, at a number of its own.
    const int handed = ::fcntl((*held)->held().fd.get(), F_DUPFD_CLOEXEC, 10);
    ASSERT_GE(handed, 10);

    const fs::path link = scratch.root / "enlace.lock";
    fs::create_symlink(file, link);
    struct Case {
        const char* what;
        fs::path asked;
        std::function<void()> put;
        char expected;
    } cases[] = {
        {"the lock handed on", file, [&] { ::dup2(handed, 3); }, 't'},
        {"nothing", file, [] {}, 'n'},
        {"another file", file, [&] { ::dup2(::open(other.c_str(), O_RDONLY), 3); }, 'n'},
        {"the lock's file opened anew while another holds it", file,
         [&] { ::dup2(::open(file.c_str(), O_RDONLY), 3); }, 'n'},
        {"the lock handed on, asked for by another lock's name", other, [&] { ::dup2(handed, 3); },
         'n'},
        {"the lock handed on, asked for through a link", link, [&] { ::dup2(handed, 3); }, 'n'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taken_up(c.asked, c.put), c.expected) << c.what;
    ::close(handed);
}

} // namespace
} // namespace platform
