#include "framework/window_events.hpp"

#include <gtest/gtest.h>

namespace tela::detail {
namespace {

using namespace std::chrono_literals;

// Writes down what the core asks of the window.
struct FakeWindow final : NativeWindow {
    std::vector<std::string> asked;
    std::function<void()> button;
    bool notice = false;
    double factor = 1.0;

    void show() override {}
    void unminimize() override {}
    void focus() override {}
    void minimize() override {}
    void maximize() override {}
    void unmaximize() override {}
    void close() override {}
    void destroy() override {}
    void start_drag() override {}
    void navigate(const std::string& url) override { asked.push_back("navigate " + url); }
    void reload() override { asked.push_back("reload"); }
    void reload_bypassing_cache() override { asked.push_back("reload past the cache"); }
    void go_back() override { asked.push_back("back"); }
    void go_forward() override { asked.push_back("forward"); }
    void print() override { asked.push_back("print"); }
    double zoom() const override { return factor; }
    void set_zoom(double f) override { factor = f; }
    void eval(const std::string&) override {}
    void show_notice(const std::string& text, const std::string& label,
                     std::function<void()> on_press) override {
        asked.push_back("notice " + text + " [" + label + "]");
        notice = true;
        button = std::move(on_press);
    }
    void hide_notice() override {
        if (notice)
            asked.push_back("hide notice");
        notice = false;
    }
    bool notice_shown() const override { return notice; }
    void press() {
        hide_notice();
        button();
    }
    std::string title() const override { return {}; }
    bool is_maximized() const override { return false; }
    bool is_visible() const override { return true; }
    bool is_decorated() const override { return true; }
    bool is_resizable() const override { return true; }
    Size inner_size() const override { return {}; }
    Position outer_position() const override { return {}; }
    std::string user_agent() const override { return {}; }
    std::string url() const override { return {}; }
};

// Timers wait for the test to run them.
struct FakeBackend final : Backend {
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;

    void post_to_main(std::function<void()> fn) override { fn(); }
    void post_after(std::chrono::milliseconds delay, std::function<void()> fn) override {
        timers.emplace_back(delay, std::move(fn));
    }
    void run_loop() override {}
    void quit_loop() override {}
    lib::Result<std::unique_ptr<NativeWindow>> create_window(const std::shared_ptr<AppCore>&,
                                                             WindowCore&) override {
        return lib::error("no windows here");
    }
};

class WindowEvents : public ::testing::Test {
protected:
    WindowEvents() {
        auto made = std::make_unique<FakeBackend>();
        backend = made.get();
        app = std::make_shared<AppCore>(std::move(made));
        auto w = std::make_unique<WindowCore>();
        w->label = "main";
        auto native = std::make_unique<FakeWindow>();
        fake = native.get();
        w->native = std::move(native);
        window = w.get();
        app->windows.emplace("main", std::move(w));
    }

    // Runs the timers asked for so far; those they ask for wait.
    void run_timers() {
        auto due = std::move(backend->timers);
        backend->timers.clear();
        for (auto& [delay, fn] : due)
            fn();
    }

    void fail(std::string url, LoadError error = LoadError::ConnectionRefused) {
        load_failed(*app, *window, std::move(url), error);
    }

    std::shared_ptr<AppCore> app;
    FakeBackend* backend = nullptr;
    WindowCore* window = nullptr;
    FakeWindow* fake = nullptr;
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
