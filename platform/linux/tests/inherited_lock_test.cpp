#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "platform/exclusive_lock.hpp"
#include "platform/linux/exclusive_lock_held.hpp"
#include "platform/tests/other_user.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// In a new process whose descriptor 3 `put` makes: "t" when it takes up the lock on `file` from
// there (and it is then closed on exec), "n" when it finds none.
std::string taken_up(const fs::path& file, const std::function<void()>& put) {
    return test_support::in_child([&] {
        ::close(3);
        put();
        auto lock = inherited_exclusive_lock(file);
        return std::string(!lock ? "n" : (::fcntl(3, F_GETFD) & FD_CLOEXEC) ? "t" : "x");
    });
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
        const char* expected;
    } cases[] = {
        {"the lock handed on", file, [&] { ::dup2(handed, 3); }, "t"},
        {"nothing", file, [] {}, "n"},
        {"another file", file, [&] { ::dup2(::open(other.c_str(), O_RDONLY), 3); }, "n"},
        {"the lock's file opened anew while another holds it", file,
         [&] { ::dup2(::open(file.c_str(), O_RDONLY), 3); }, "n"},
        {"the lock handed on, asked for by another lock's name", other, [&] { ::dup2(handed, 3); },
         "n"},
        {"the lock handed on, asked for through a link", link, [&] { ::dup2(handed, 3); }, "n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taken_up(c.asked, c.put), c.expected) << c.what;
    ::close(handed);
}

} // namespace
} // namespace platform
