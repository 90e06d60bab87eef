#include "framework/window_events.hpp"

#include <gtest/gtest.h>

#include "framework/tests/fake_toolkit.hpp"

namespace tela::detail {
namespace {

using namespace std::chrono_literals;

class WindowEvents : public ::testing::Test {
protected:
    WindowEvents() {
        app = std::make_shared<AppCore>();
        auto made = std::make_unique<KeptBackend>(asked);
        backend = made.get();
        app->attach_backend(std::move(made));
        window = &add_recording_window(*app, asked, fake);
    }

    // Runs the timers asked for so far; those they ask for wait.
    void run_timers() { backend->run_timers(); }

    void fail(std::string url, LoadError error = LoadError::ConnectionRefused) {
        load_failed(*app, *window, std::move(url), error);
    }

    Asked asked;
    std::shared_ptr<AppCore> app;
    KeptBackend* backend = nullptr;
    WindowCore* window = nullptr;
    RecordingWindow* fake = nullptr;
    const std::string unreachable =
        "notice " + std::string(failure_text(FailureNotice::Unreachable)) + " [Reintentar]";
};

TEST_F(WindowEvents, LoadsThatAreNoFailureShowNothing) {
    for (LoadError e : {LoadError::Cancelled, LoadError::Refused, LoadError::CannotShow})
        fail("https://a/", e);
    EXPECT_EQ(fake->asked, std::vector<std::string>{});
    EXPECT_FALSE(window->unreachable);
    EXPECT_TRUE(backend->timers.empty());
}

TEST_F(WindowEvents, ReintentarAndF5LoadThePageThatFailed) {
    fail("https://a/caja");
    fail("https://a/tls", LoadError::TlsRefused);
    fake->press();
    EXPECT_TRUE(key_pressed(*window, {Key::F5}));
    EXPECT_EQ(fake->asked,
              (std::vector<std::string>{
                  unreachable,
                  "notice " + std::string(failure_text(FailureNotice::Unsafe)) + " [Reintentar]",
                  "hide notice", "navigate https://a/tls", "navigate https://a/tls"}));
}

TEST_F(WindowEvents, TriesAgainWhenTheNetworkIsBackOrTheIntervalHasPassed) {
    fail("https://a/");
    ASSERT_EQ(backend->timers.size(), 1u);
    EXPECT_EQ(backend->timers[0].first, retry_interval);
    network_changed(*app, false);
    network_changed(*app, true);
    load_changed(*window, LoadEvent::Started);
    network_changed(*app, true); // a try is still loading
    run_timers();                // and the clock has not run out either
    load_changed(*window, LoadEvent::Finished);
    run_timers(); // not yet
    window->unreachable->failed_at -= retry_interval;
    run_timers();
    EXPECT_EQ(fake->asked, (std::vector<std::string>{unreachable, "navigate https://a/",
                                                     "navigate https://a/"}));
    EXPECT_TRUE(fake->notice_shown()) << "the notice stays while it tries by itself";
    EXPECT_EQ(backend->timers.size(), 1u) << "and keeps trying";
}

TEST_F(WindowEvents, APageShownEndsTheNoticeAndTheTries) {
    fail("https://a/");
    load_changed(*window, LoadEvent::Committed);
    network_changed(*app, true);
    run_timers();
    EXPECT_TRUE(key_pressed(*window, {Key::F5}));
    EXPECT_EQ(fake->asked, (std::vector<std::string>{unreachable, "hide notice", "reload"}));
    EXPECT_TRUE(backend->timers.empty());
    EXPECT_FALSE(window->unreachable);
}

TEST_F(WindowEvents, KeysActOnTheWindowAsItsSettingsSay) {
    window->config.zoom_hotkeys_enabled = true;
    EXPECT_TRUE(key_pressed(*window, {Key::R, true, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::Left, false, false, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::Right, false, false, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::P, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::Plus, true}));
    EXPECT_FALSE(key_pressed(*window, {Key::R}));
    EXPECT_EQ(fake->asked,
              (std::vector<std::string>{"reload past the cache", "back", "forward", "print"}));
    EXPECT_DOUBLE_EQ(fake->factor, 1.1);
    window->config.browser_accelerator_keys = false;
    EXPECT_FALSE(key_pressed(*window, {Key::F5}));
}

} // namespace
} // namespace tela::detail
