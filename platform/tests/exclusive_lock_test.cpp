#include "platform/exclusive_lock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/run_to_exit.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What another process gets when it tries the lock: 't' taken, 'l' held by another, 'e' error.
char in_another_process(const fs::path& file) {
    int fds[2];
    if (::pipe(fds) != 0)
        return '?';
    pid_t pid = ::fork();
    if (pid == 0) {
        auto lock = try_exclusive_lock(file);
        char c = !lock ? 'e' : *lock ? 't' : 'l';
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

TEST(ExclusiveLock, OneHolderAtATimeUntilItLetsGoOrIsKilled) {
    test_support::ScratchFolder scratch("exclusive-lock-test");
    const fs::path file = scratch.root / "instalacion.lock";

    auto first = try_exclusive_lock(file);
    ASSERT_TRUE(first && *first);
    auto second = try_exclusive_lock(file);
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second) << "held, in this process too";
    EXPECT_EQ(in_another_process(file), 'l');
    *first = std::nullopt;
    EXPECT_EQ(in_another_process(file), 't');

    // A holder killed midway holds nothing any more.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        auto lock = try_exclusive_lock(file);
        (void)!::write(ready[1], lock && *lock ? "t" : "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = '?';
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, 't');
    EXPECT_EQ(in_another_process(file), 'l');
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    auto after = try_exclusive_lock(file);
    ASSERT_TRUE(after);
    EXPECT_TRUE(*after);

    fs::create_symlink(file, scratch.root / "enlace.lock");
    auto through_link = try_exclusive_lock(scratch.root / "enlace.lock");
    ASSERT_FALSE(through_link);
    EXPECT_EQ(through_link.error().message, "Too many levels of symbolic links (os error 40)");
}

// Waiting is bounded: while another process holds the lock to the end of the wait, none; once it
// lets go, the lock.
TEST(ExclusiveLock, AWaitThatEndsWithoutTheLock) {
    test_support::ScratchFolder scratch("exclusive-lock-test");
    const fs::path file = scratch.root / "instalacion.lock";
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        auto lock = try_exclusive_lock(file);
        (void)!::write(ready[1], lock && *lock ? "t" : "x", 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = '?';
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 't');

    auto waited = exclusive_lock(file, std::chrono::milliseconds(300));
    ASSERT_TRUE(waited) << waited.error().message;
    EXPECT_FALSE(*waited) << "held throughout";

    (void)!::write(release[1], "x", 1);
    ::waitpid(holder, nullptr, 0);
    auto after = exclusive_lock(file, std::chrono::seconds(60));
    ASSERT_TRUE(after);
    EXPECT_TRUE(*after);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

// A program started with the lock holds it as long as it runs: the lock outlasts a holder that is
// killed meanwhile, and goes with the program's end.
TEST(ExclusiveLock, AProgramStartedWithItHoldsItUntilItEnds) {
    test_support::ScratchFolder scratch("exclusive-lock-test");
    const fs::path file = scratch.root / "instalacion.lock";
    const fs::path started = scratch.root / "iniciado", release = scratch.root / "terminar";
    ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    // The program, orphaned when its holder is killed, comes to this process to be awaited.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        auto lock = try_exclusive_lock(file);
        if (!lock || !*lock)
            ::_exit(1);
        (void)run_to_exit(
            "/bin/sh",
            {"-c", R"(echo $$ > "$1"; read x < "$2")", "sh", started.string(), release.string()},
            **lock);
        ::_exit(0);
    }
    std::string pid_text;
    {
        std::ifstream in(started); // opens once the program has
        std::getline(in, pid_text);
    }
    const pid_t program = std::stoi(pid_text);
    EXPECT_EQ(in_another_process(file), 'l');
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(in_another_process(file), 'l') << "the program still holds it";

    { std::ofstream(release) << "\n"; }
    ::waitpid(program, nullptr, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_EQ(in_another_process(file), 't') << "gone with the program";
}

} // namespace
} // namespace platform
