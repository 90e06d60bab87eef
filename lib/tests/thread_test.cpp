#include "lib/thread.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "lib/tests/fatal_location.hpp"

namespace {

using namespace std::chrono_literals;

// The hook is a plain function, so what it saw goes to a global.
std::mutex seen_mutex;
std::vector<lib::FatalInfo> seen;

void record(const lib::FatalInfo& info) {
    std::lock_guard lock(seen_mutex);
    seen.push_back(info);
}

std::vector<lib::FatalInfo> seen_so_far() {
    std::lock_guard lock(seen_mutex);
    return seen;
}

class RecordingHook {
public:
    explicit RecordingHook(lib::FatalHook hook = &record) {
        std::lock_guard lock(seen_mutex);
        seen.clear();
        lib::set_fatal_hook(hook);
    }
    ~RecordingHook() { lib::set_fatal_hook(nullptr); }
};

struct SetOnDestruction {
    std::atomic<bool>& flag;
    ~SetOnDestruction() { flag = true; }
};

class ThreadDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(SpawnThread, FatalErrorCallsTheHookUnwindsTheThreadAndJoinSaysFalse) {
    RecordingHook hook;
    std::atomic<bool> local_destroyed = false;
    std::uint32_t line = 0;
    auto t = lib::spawn_thread("creacion de la configuracion", lib::config_thread_stack, [&] {
        SetOnDestruction local{local_destroyed};
        line = __LINE__ + 1;
        lib::fatal("configuracion rota");
    });
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_FALSE(t->join());
    EXPECT_TRUE(local_destroyed);

    const auto infos = seen_so_far();
    ASSERT_EQ(infos.size(), 1u);
    const auto& info = infos[0];
    EXPECT_EQ(info.file, "lib/tests/thread_test.cpp");
    EXPECT_EQ(info.line, line);
    EXPECT_EQ(info.column, call_column(info.file, line, "lib::fatal"));
    EXPECT_EQ(info.message, "configuracion rota");
    EXPECT_EQ(info.thread_name, "creacion de la configuracion"); // the whole name, not 15 bytes
}

TEST(SpawnThread, JoinSaysTrueWhenTheBodyReturns) {
    RecordingHook hook;
    int result = 0;
    auto t = lib::spawn_thread("worker", 0, [&] { result = 42; });
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(t->join());
    EXPECT_TRUE(t->join()); // a second join answers the same
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(seen_so_far().empty());
    EXPECT_FALSE(lib::Thread().join());
}

TEST(SpawnThread, FatalErrorsOnSeveralThreadsAtOnceAreEachReported) {
    RecordingHook hook;
    constexpr int count = 8;
    std::latch start(count);
    std::vector<lib::Thread> threads;
    for (int i = 0; i < count; ++i) {
        auto t = lib::spawn_thread("w" + std::to_string(i), 0, [&start, i] {
            start.arrive_and_wait();
            if (i % 2 == 0)
                lib::fatal("failed " + std::to_string(i));
            lib::fatal_without_message();
        });
        ASSERT_TRUE(t.ok());
        threads.push_back(std::move(t.value()));
    }
    for (auto& t : threads)
        EXPECT_FALSE(t.join());

    auto infos = seen_so_far();
    ASSERT_EQ(infos.size(), static_cast<std::size_t>(count));
    std::sort(infos.begin(), infos.end(),
              [](const auto& a, const auto& b) { return a.thread_name < b.thread_name; });
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(infos[i].thread_name, "w" + std::to_string(i));
        if (i % 2 == 0)
            EXPECT_EQ(infos[i].message, "failed " + std::to_string(i));
        else
            EXPECT_EQ(infos[i].message, std::nullopt);
    }
}

std::atomic<int> nested_hook_calls = 0;
void hook_that_raises(const lib::FatalInfo& info) {
    record(info);
    ++nested_hook_calls;
    lib::fatal("raised inside the hook");
}

TEST(SpawnThread, AFatalErrorInsideTheHookEndsTheThreadWithoutRecursion) {
    RecordingHook hook(&hook_that_raises);
    nested_hook_calls = 0;
    std::atomic<bool> local_destroyed = false;
    auto t = lib::spawn_thread("nested", 0, [&] {
        SetOnDestruction local{local_destroyed};
        lib::fatal("outer");
    });
    ASSERT_TRUE(t.ok());
    EXPECT_FALSE(t->join());
    EXPECT_TRUE(local_destroyed);
    EXPECT_EQ(nested_hook_calls, 1);
    ASSERT_EQ(seen_so_far().size(), 1u);
    EXPECT_EQ(seen_so_far()[0].message, "outer");
}

TEST(SpawnDetached, FatalErrorEndsOnlyThatThreadAndTheHookSeesAnUnnamedThread) {
    RecordingHook hook;
    // Shared, since the thread may still be inside set_value when the wait ends.
    auto unwound = std::make_shared<std::promise<void>>();
    auto done = unwound->get_future();
    struct Signal {
        std::shared_ptr<std::promise<void>> p;
        ~Signal() { p->set_value(); }
    };
    lib::spawn_detached([unwound] {
        Signal s{unwound};
        lib::fatal("detached failure");
    });
    ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
    const auto infos = seen_so_far();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].thread_name, "<unnamed>");
    EXPECT_EQ(infos[0].message, "detached failure");
}

struct RaisesOnDestruction {
    ~RaisesOnDestruction() { lib::fatal("second, while unwinding"); }
};

TEST_F(ThreadDeathTest, AFatalErrorWhileUnwindingEndsTheProcess) {
    EXPECT_EXIT(
        {
            auto t = lib::spawn_thread("unwinding", 0, [] {
                RaisesOnDestruction r;
                lib::fatal("first");
            });
            if (t.ok())
                t->join();
            std::_Exit(0);
        },
        testing::ExitedWithCode(101),
        "^thread 'unwinding' [^\n]*:\nfirst\nthread 'unwinding' [^\n]*:\nsecond, while "
        "unwinding\n$");
}

TEST(Thread, DroppingOrMovingTheHandleLeavesTheThreadRunning) {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    auto finished = std::make_shared<std::promise<void>>();
    auto finished_future = finished->get_future();
    {
        auto t = lib::spawn_thread("dropped", 0, [released, finished] {
            released.wait();
            finished->set_value();
        });
        ASSERT_TRUE(t.ok());
    } // the handle is gone: the thread is detached, not joined or ended
    go.set_value();
    EXPECT_EQ(finished_future.wait_for(30s), std::future_status::ready);

    auto t = lib::spawn_thread("moved", 0, [] {});
    ASSERT_TRUE(t.ok());
    lib::Thread moved = std::move(t.value());
    EXPECT_FALSE(t->join()); // the moved-from handle has no thread
    lib::Thread other;
    other = std::move(moved);
    EXPECT_TRUE(other.join());
}

} // namespace
