// Every program the platform starts gets descriptors 0 to 2 and what is handed on to it on
// purpose, whatever else this process holds open, with close-on-exec or without.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/exclusive_lock.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/run_to_exit.hpp"
#include "platform/sealed_copy.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The started shell writes down its own descriptors, each with what it leads to, into "$1": only
// those still open once the list is made, which opened none of its own meanwhile.
const std::string list_own = R"(l=
for f in /proc/$$/fd/*; do [ -L "$f" ] && l="$l${f##*/} $(readlink "$f")
"; done
printf %s "$l" > "$1.tmp" && mv "$1.tmp" "$1")";

std::vector<std::string> sh_args(const fs::path& out) {
    return {"-c", list_own, "sh", out.string()};
}

// Descriptor number → what it leads to; empty once the program has not written it in time.
std::map<int, std::string> listed(const fs::path& out) {
    for (int i = 0; i < 3000 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::map<int, std::string> fds;
    std::istringstream in(read_file(out).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        fds[std::stoi(line.substr(0, space))] = line.substr(space + 1);
    }
    return fds;
}

std::vector<int> numbers(const std::map<int, std::string>& fds) {
    std::vector<int> n;
    for (const auto& [fd, target] : fds)
        n.push_back(fd);
    return n;
}

TEST(ChildDescriptors, OnlyTheStandardOnesAndWhatIsHandedOn) {
    test_support::ScratchFolder scratch("child-descriptors-test");
    // Left open as libraries leave theirs: without close-on-exec, and with it.
    const int leaked = ::open("/dev/urandom", O_RDONLY);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const int kept_from_exec = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(leaked, 3);
    ASSERT_GE(kept_from_exec, 3);

    const fs::path lock_file = scratch.root / "instalacion.lock";
    auto lock = try_exclusive_lock(lock_file);
    ASSERT_TRUE(lock && *lock);
    ASSERT_TRUE(write_new_file(scratch.root / "copia", "#!/bin/sh\n", 0700));
    auto copy = SealedCopy::of_file(scratch.root / "copia", 100, "copia");
    ASSERT_TRUE(copy);

    ChildBounds bounds;
    bounds.ends_with_caller = true;
    struct Start {
        const char* how;
        std::function<bool(const fs::path&)> start;
        std::map<int, std::string> handed; // beside 0 to 2
    } starts[] = {
        {"run_and_wait", [](const fs::path& o) { return run_and_wait("sh", sh_args(o)).ok(); }, {}},
        {"run_and_wait within bounds",
         [&](const fs::path& o) { return run_and_wait("sh", sh_args(o), bounds).ok(); },
         {}},
        {"start_detached",
         [](const fs::path& o) { return start_detached("sh", sh_args(o)).ok(); },
         {}},
        {"start_reaped", [](const fs::path& o) { return start_reaped("sh", sh_args(o)).ok(); }, {}},
        {"run_to_exit",
         [](const fs::path& o) { return run_to_exit("/bin/sh", sh_args(o)).ok(); },
         {}},
        {"run_to_exit with a lock",
         [&](const fs::path& o) { return run_to_exit("/bin/sh", sh_args(o), **lock).ok(); },
         {{3, lock_file.string()}}},
        {"a sealed copy",
         [&](const fs::path& o) { return copy->start_detached("/bin/sh", sh_args(o)).ok(); },
         {{0, "/memfd:copia (deleted)"}}},
    };
    int n = 0;
    for (const Start& s : starts) {
        const fs::path out = scratch.root / ("fds-" + std::to_string(n++));
        ASSERT_TRUE(s.start(out)) << s.how;
        auto fds = listed(out);
        std::vector<int> expected = {0, 1, 2};
        for (const auto& [fd, target] : s.handed) {
            if (fd > 2)
                expected.push_back(fd);
            EXPECT_EQ(fds[fd], target) << s.how;
        }
        EXPECT_EQ(numbers(fds), expected) << s.how;
    }
    ::close(leaked);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::close(kept_from_exec);
}

} // namespace
} // namespace platform
