/*
 * Checks that AppCore holds main-thread work until a backend is attached, and that Window requests
 * pass the launch token on. KeptBackend from the fake toolkit writes each request into an Asked
 * log and keeps posted work until run_posted runs it.
 */
#include "framework/app_core.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "framework/tests/fake_toolkit.hpp"

namespace tela::detail {
namespace {

TEST(AppCore, WorkPostedBeforeTheBackendWaitsForItInOrder) {
    // As a later launch's message arriving on the instance's thread while the program is still
    // being built: nothing is lost, nothing runs early.
    auto core = std::make_shared<AppCore>();
    std::vector<int> ran;
    // Posted from another thread and then from this one before any backend exists; both stay
    // queued.
    std::thread([&] { core->post_to_main([&] { ran.push_back(1); }); }).join();
    core->post_to_main([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());

    Asked asked;
    auto backend = std::make_unique<KeptBackend>(asked);
    KeptBackend& kept = *backend;
    core->attach_backend(std::move(backend));
    core->post_to_main([&] { ran.push_back(3); });
    // Work queued before attach_backend runs first, in posting order, followed by work posted
    // later.
    kept.run_posted();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(AppCore, RequestsThatBringAWindowForwardCarryTheLaunchToken) {
    Asked log;
    auto core = std::make_shared<AppCore>();
    auto backend = std::make_unique<KeptBackend>(log);
    KeptBackend& kept = *backend;
    core->attach_backend(std::move(backend));
    ASSERT_TRUE(core->create_window(WindowConfig{}, {}).ok());
    const Window window(core, "main");

    const struct {
        lib::Status (Window::*request)() const;
        std::optional<std::string> token;
        Asked expected;
    } cases[] = {
        {&Window::unminimize, "lanzador_TIME7", {"token lanzador_TIME7", "unminimize"}},
        {&Window::show, "lanzador_TIME7", {"token lanzador_TIME7", "show"}},
        {&Window::set_focus, "lanzador_TIME7", {"token lanzador_TIME7", "focus"}},
        {&Window::set_focus, std::nullopt, {"focus"}},
        {&Window::minimize, "lanzador_TIME7", {"minimize"}},
    };
    for (const auto& c : cases) {
        log.clear();
        // Only unminimize, show and set_focus log the token ahead of their request. Minimize never
        // does, and with no token only the request itself is logged.
        core->activation_token = c.token;
        EXPECT_TRUE((window.*c.request)().ok());
        EXPECT_EQ(log, c.expected) << c.token.value_or("(none)");
    }

    // From another thread the request is posted, and runs without a token.
    log.clear();
    kept.posted.clear();
    core->activation_token = "lanzador_TIME7";
    // Although a token is set, the posted request logs only "focus".
    std::thread([&] { (void)window.set_focus(); }).join();
    kept.run_posted();
    EXPECT_EQ(log, Asked{"focus"});
}

} // namespace
} // namespace tela::detail
