// What lib's threads get from POSIX threads: the exact stack, the system's errors, the name.
#include "lib/thread.hpp"

#include <cstdio>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// One mebibyte.
constexpr std::size_t mib = 1024 * 1024;

// The calling thread's stack size as pthread reports it, or 0 when its attributes cannot be read.
std::size_t own_stack_size() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void* base = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    return size;
}

// Returns what a new lib thread reports as its stack size, or 0 if it failed to start or join. A
// requested size of 0 takes the process default. Joining before reading `size` makes the thread's
// write visible.
std::size_t stack_size_of_new_thread(std::size_t requested) {
    std::size_t size = 0;
    auto t = lib::spawn_thread("stack", requested, [&] { size = own_stack_size(); });
    if (!t.ok() || !t->join())
        return 0;
    return size;
}

// Changes the process-wide default attributes of new threads for the life of the object.
class DefaultStackSize {
public:
    // Saves the current default attributes in saved_ for the destructor. The new default applies
    // only to threads created afterwards.
    explicit DefaultStackSize(std::size_t size) {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, size);
        pthread_setattr_default_np(&attr);
        pthread_attr_destroy(&attr);
    }
    ~DefaultStackSize() {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }

private:
    pthread_attr_t saved_;
};

// Leaves the process room for its heap, but not for the stack of another thread.
void leave_no_room_for_a_thread() {
    // Static, so the 64 MiB default lasts for the rest of the process, here a death-test child. A
    // thread on that default, or with an explicit 8 MiB stack, cannot fit.
    static DefaultStackSize large_default(64 * mib);
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    // statm's first field is the total virtual size in pages, so the limit is the current size
    // plus 4 MiB. Example: 50,000 pages of 4,096 bytes gives 204,800,000 + 4,194,304 bytes.
    const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + 4 * mib;
    const rlimit r{limit, limit};
    // Exit code 2 matches neither 0 nor 101, so a failure to set the limit fails the test.
    if (setrlimit(RLIMIT_AS, &r) != 0)
        std::_Exit(2);
}

class OsThreadDeathTest : public testing::Test {
protected:
    // The threadsafe style re-runs the test binary to start the child instead of only forking the
    // current process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(SpawnThread, ExplicitStackSizeIsExactWhateverTheProcessDefault) {
    {
        DefaultStackSize small(256 * 1024);
        // Size 0 takes the process default, which confirms the override took effect.
        EXPECT_EQ(stack_size_of_new_thread(0), 256u * 1024u); // the default did change
        // 8388608 is 8 MiB, requested explicitly, and must come back exact under any default.
        EXPECT_EQ(stack_size_of_new_thread(lib::config_thread_stack), 8388608u);
    }
    {
        DefaultStackSize large(32 * mib);
        EXPECT_EQ(stack_size_of_new_thread(lib::config_thread_stack), 8388608u);
    }
}

TEST_F(OsThreadDeathTest, ExplicitStackSizeIgnoresRlimitStack) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &saved), 0);
    // Setting the soft limit to 1 MiB fails when the hard limit is lower, so the test is skipped.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < mib)
        GTEST_SKIP() << "hard stack limit below 1 MiB";
    rlimit lowered = saved;
    lowered.rlim_cur = mib;
    ASSERT_EQ(setrlimit(RLIMIT_STACK, &lowered), 0);
    // The child starts under the lowered limit, from which its default thread stack is taken.
    EXPECT_EXIT(
        {
            std::fprintf(stderr, "default %zu, explicit %zu\n", stack_size_of_new_thread(0),
                         stack_size_of_new_thread(lib::config_thread_stack));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^default 1048576, explicit 8388608\n$");
    // Restores the parent's stack limit after the child has exited.
    setrlimit(RLIMIT_STACK, &saved);
}

TEST(SpawnThread, ReportsTheOperatingSystemErrorWhenTheThreadCannotStart) {
    struct Case {
        std::size_t stack;
        const char* message;
    };
    // A 2^62-byte stack cannot be mapped, which fails with error 11. A 1-byte stack is below the
    // minimum, which fails with error 22.
    const Case cases[] = {
        {std::size_t(1) << 62, "Resource temporarily unavailable (os error 11)"},
        {1, "Invalid argument (os error 22)"}, // below the minimum
    };
    for (const auto& c : cases) {
        bool ran = false;
        auto t = lib::spawn_thread("never", c.stack, [&] { ran = true; });
        ASSERT_FALSE(t.ok()) << c.stack;
        EXPECT_EQ(t.error().message, c.message);
        EXPECT_FALSE(ran);
    }
}

TEST_F(OsThreadDeathTest, ConfigurationThreadThatCannotStartGivesTheStartUpText) {
    // A failed spawn that is turned into lib::fatal on the main thread ends the process with 101
    // and the default report prefixed "thread 'main'".
    EXPECT_EXIT(
        {
            leave_no_room_for_a_thread();
            auto t = lib::spawn_thread("configuracion", lib::config_thread_stack, [] {});
            if (!t.ok())
                lib::fatal("unable to create thread with 8MiB stack: " + t.error().message);
            std::_Exit(0);
        },
        testing::ExitedWithCode(101),
        "^thread 'main' fatal error at [^\n]*:\nunable to create thread with 8MiB stack: "
        "Resource temporarily unavailable \\(os error 11\\)\n$");
}

TEST_F(OsThreadDeathTest, DetachedThreadThatCannotStartIsAFatalErrorOfTheCaller) {
    // spawn_detached returns nothing to check. Its failure is raised as a fatal error located at
    // this call site, which the regex checks through the file name.
    EXPECT_EXIT(
        {
            leave_no_room_for_a_thread();
            lib::spawn_detached([] {});
            std::_Exit(0);
        },
        testing::ExitedWithCode(101),
        "^thread 'main' fatal error at [^\n]*thread_test\\.cpp:[0-9]+:[0-9]+:\nfailed to spawn "
        "thread: Resource temporarily unavailable \\(os error 11\\)\n$");
}

TEST(SpawnThread, NamesTheOsThreadWithAtMost15Bytes) {
    struct Case {
        std::string name, os_name;
    };
    // The OS name holds at most 15 bytes. The last case puts a two-byte UTF-8 character at bytes
    // 15 and 16, so the name stops at 14 bytes rather than split it.
    const Case cases[] = {
        {"config", "config"},
        {"abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmnopqrst", "abcdefghijklmno"},
        {"abcdefghijklmn\xC3\xA9", "abcdefghijklmn"}, // not cut inside a character
    };
    for (const auto& c : cases) {
        // Zero-filled and larger than any OS thread name, so the result is always terminated.
        char name[64] = {};
        auto t = lib::spawn_thread(c.name, 0,
                                   [&] { pthread_getname_np(pthread_self(), name, sizeof name); });
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t->join());
        EXPECT_EQ(std::string(name), c.os_name);
    }
}

} // namespace
