/*
 * Tests the Runtime task pool and panic_text. Plain values, Status results, void work and
 * move-only captures all come back through a JoinHandle continuation. A fatal error inside one
 * piece of work becomes that handle's error while the pool keeps serving, and a continuation
 * attached after the work ended still fires. Four blocking pieces run at once alongside spawned
 * work, all under distinct ids. await turns each handle's continuation into a blocking std::future
 * so every test can read its outcomes in order.
 */
#include "framework/tasks.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <set>
#include <thread>

#include "lib/fatal.hpp"

namespace tela {
namespace {

// Waits for the continuation's outcome.
template <class T> lib::Result<T> await(const JoinHandle<T>& handle) {
    // The promise sits behind a shared_ptr so the callback stays copyable, since std::promise
    // itself is move-only.
    auto promise = std::make_shared<std::promise<lib::Result<T>>>();
    auto future = promise->get_future();
    handle.then([promise](lib::Result<T> r) { promise->set_value(std::move(r)); });
    // Blocks the test thread until the continuation has set the value.
    return future.get();
}

void quiet_hook(const lib::FatalInfo&) {}

TEST(Runtime, ValuesResultsAndNothing) {
    Runtime rt;
    // The int returned by the work comes back as the Result's value.
    EXPECT_EQ(await(rt.spawn_blocking([] { return 42; })).value(), 42);

    auto failed = await(rt.spawn_blocking([]() -> lib::Status { return lib::error("sin disco"); }));
    ASSERT_TRUE(failed.ok()); // the work returned: its own error is its value
    EXPECT_EQ(failed->error().message, "sin disco");

    // Work that returns nothing still gives an ok Result.
    EXPECT_TRUE(await(rt.spawn_blocking([] {})).ok());

    auto move_only = std::make_unique<int>(7);
    // The work captures a unique_ptr, so spawn_blocking must accept move-only callables.
    EXPECT_EQ(await(rt.spawn_blocking([p = std::move(move_only)] { return *p; })).value(), 7);
}

TEST(Runtime, FatalErrorEndsOnlyThatWork) {
    // A hook that does nothing handles the fatal report for this test; it is cleared at the end so
    // it does not reach later tests.
    lib::set_fatal_hook(&quiet_hook);
    Runtime rt;
    auto handle = rt.spawn_blocking(
        []() -> lib::Status { lib::fatal("no se pudo escribir \"setup\"\ten C:\\temp"); });
    auto outcome = await(handle);
    ASSERT_FALSE(outcome.ok());
    // The message is quoted, with its inner quotes escaped, the tab written as a backslash and t,
    // and each backslash doubled, after the handle's own id.
    EXPECT_EQ(outcome.error().message,
              "task " + std::to_string(handle.id()) +
                  " panicked with message \"no se pudo escribir \\\"setup\\\"\\ten C:\\\\temp\"");
    // The pool goes on serving.
    EXPECT_EQ(await(rt.spawn_blocking([] { return 1; })).value(), 1);
    lib::set_fatal_hook(nullptr);
}

TEST(Runtime, ContinuationGivenAfterTheWorkEnded) {
    Runtime rt;
    auto handle = rt.spawn_blocking([] { return std::string("hecho"); });
    // The pause lets the work finish first, so then is attached to a handle whose outcome is
    // already there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(await(handle).value(), "hecho");
}

TEST(Runtime, NumbersWorkAndRunsBlockingWorkSideBySide) {
    Runtime rt;
    // An id from spawn goes into the same set as the blocking ids, so the two kinds must not share
    // numbers.
    const std::uint64_t task = rt.spawn([] {});
    // Four pieces that each wait for all the others: they finish only if each has a thread.
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    std::vector<JoinHandle<std::uint64_t>> handles;
    std::set<std::uint64_t> ids{task};
    for (int i = 0; i < 4; ++i) {
        // Capturing by reference holds because every handle is awaited below before m, cv and
        // arrived go out of scope.
        handles.push_back(rt.spawn_blocking([&] {
            std::unique_lock lock(m);
            ++arrived;
            cv.notify_all();
            // Each piece waits until all four have arrived, so the pool must give them four
            // threads at once or none returns.
            cv.wait(lock, [&] { return arrived == 4; });
            return std::uint64_t(1);
        }));
        ids.insert(handles.back().id());
    }
    // One spawn id and four spawn_blocking ids, all distinct.
    EXPECT_EQ(ids.size(), 5u);
    for (auto& h : handles)
        EXPECT_EQ(await(h).value(), 1u);
}

TEST(PanicText, WithAndWithoutMessage) {
    EXPECT_EQ(panic_text(3, std::string("línea\nuno")),
              "task 3 panicked with message \"línea\\nuno\"");
    // Without a message the text ends at panicked, with no quoted part.
    EXPECT_EQ(panic_text(12, std::nullopt), "task 12 panicked");
}

} // namespace
} // namespace tela
