#include "framework/single_instance.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "framework/instance_message.hpp"
#include "framework/tests/fake_toolkit.hpp"
#include "platform/single_instance.hpp"
#include "platform/tests/instance_place.hpp"

namespace tela::detail {
namespace {

using std::chrono::milliseconds;

// The running instance acts on a later launch on its main thread and tells the launch so only
// then. Once the application has begun to end (its window closed, an exit asked from another
// thread) it acts on none: the launch, left unanswered, gets the instance as it is given up.
TEST(SingleInstance, ALaunchIsTakenOnlyByAnApplicationThatIsNotEnding) {
    platform::test_support::OwnInstancePlace place;
    const struct {
        const char* what;
        std::function<void(AppCore&)> ending;
    } cases[] = {
        {"running", {}},
        {"window closed", [](AppCore& core) { core.window_destroyed("main"); }},
        {"exit asked elsewhere",
         [](AppCore& core) {
             App app(core.shared_from_this());
             std::thread([app]() mutable { app.exit(0); }).join();
         }},
    };
    for (const auto& c : cases) {
        Asked asked;
        auto core = std::make_shared<AppCore>();
        core->context.config.identifier = "app";
        auto backend = std::make_unique<KeptBackend>(asked);
        KeptBackend& kept = *backend;
        core->attach_backend(std::move(backend));
        RecordingWindow* window = nullptr;
        add_recording_window(*core, asked, window);
        App app(core);
        std::vector<std::string> called;
        SingleInstancePlugin plugin([&](App&, std::vector<std::string> argv, std::string cwd) {
            called.push_back(cwd + " " + argv.at(1));
        });
        ASSERT_TRUE(plugin.setup(app, {}).ok()) << c.what;

        auto launch = std::async(std::launch::async, [] {
            return platform::claim_or_hand_over(
                "app", encode_instance_message({"/caja", {"corvanil", "corvanil://x"}, {}}), 40,
                milliseconds(25), milliseconds(10000));
        });
        // The launch's message waits for the main thread.
        std::vector<std::function<void()>> due;
        while (due.empty()) {
            std::this_thread::sleep_for(milliseconds(1));
            std::lock_guard lock(core->posts_lock);
            due = std::move(kept.posted);
            kept.posted.clear();
        }
        if (c.ending)
            c.ending(*core);
        for (auto& fn : due)
            fn();
        if (c.ending)
            plugin.on_exit(app); // as the application's end does

        auto outcome = launch.get();
        ASSERT_TRUE(outcome.ok()) << c.what << ": " << outcome.error().message;
        EXPECT_EQ(outcome->handed_over, !c.ending) << c.what;
        EXPECT_EQ(outcome->claim.has_value(), bool(c.ending)) << c.what;
        EXPECT_EQ(called, c.ending ? std::vector<std::string>{}
                                   : std::vector<std::string>{"/caja corvanil://x"})
            << c.what;
        // What is still posted (the exit asked elsewhere) holds the core; the loop that would run
        // it is gone with the case.
        std::lock_guard lock(core->posts_lock);
        kept.posted.clear();
    }
}

} // namespace
} // namespace tela::detail
