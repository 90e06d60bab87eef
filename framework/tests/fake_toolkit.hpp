/*
 * Stands in for the native toolkit in the core's tests. RecordingWindow writes the requests a test
 * checks into a shared Asked list and keeps the notice's state so the test can press its button.
 * KeptBackend holds posted callbacks and timers until the test runs them, in the order asked.
 * add_recording_window puts a RecordingWindow into an AppCore directly, and windows the core
 * creates through the backend record into the same list.
 */
#pragma once
// A toolkit for the core's tests: windows that write down what they are asked, and a backend
// that keeps what is posted and the timers asked for until the test runs them.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app_core.hpp"

namespace tela::detail {

using Asked = std::vector<std::string>;

class RecordingWindow final : public NativeWindow {
public:
    explicit RecordingWindow(Asked& asked) : asked(asked) {}

    // The list is shared with the test and the backend, and must outlive the window.
    Asked& asked;
    // Holds the callback from the last show_notice.
    std::function<void()> button;
    bool notice = false;
    bool waiting = false;
    // zoom returns this value and set_zoom stores it, with no other effect.
    double factor = 1.0;

    // The user presses the notice's button; a waiting one cannot be pressed.
    void press() {
        if (notice && !waiting)
            button();
    }

    void show() override { asked.push_back("show"); }
    void unminimize() override { asked.push_back("unminimize"); }
    void focus() override { asked.push_back("focus"); }
    void minimize() override { asked.push_back("minimize"); }
    void maximize() override {}
    void unmaximize() override {}
    void close() override {}
    void destroy() override {}
    void start_drag() override {}
    void set_activation_token(const std::string& token) override {
        asked.push_back("token " + token);
    }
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
        // Each new notice starts ready, whatever the previous one was.
        waiting = false;
        button = std::move(on_press);
    }
    void set_notice_waiting(bool w) override {
        // Only real changes on a shown notice are written, so repeating a state, or setting one
        // with no notice shown, adds nothing to the list. The flag is stored either way.
        if (notice && w != waiting)
            asked.push_back(w ? "waiting" : "ready");
        waiting = w;
    }
    void hide_notice() override {
        // Hiding when no notice is shown writes nothing.
        if (notice)
            asked.push_back("hide notice");
        notice = false;
    }
    bool notice_shown() const override { return notice; }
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

class KeptBackend final : public Backend {
public:
    explicit KeptBackend(Asked& asked) : asked_(asked) {}

    std::vector<std::function<void()>> posted;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;

    // Runs what was posted so far; what that posts waits.
    void run_posted() {
        // Moving out and then clearing leaves posted empty, so a callback that posts again adds to
        // a fresh list that waits for the next call.
        auto due = std::move(posted);
        posted.clear();
        for (auto& fn : due)
            fn();
    }
    // Runs the timers asked for so far; those they ask for wait.
    void run_timers() {
        auto due = std::move(timers);
        timers.clear();
        // The delay is not waited for: timers run in the order they were asked for, whatever their
        // delays.
        for (auto& [delay, fn] : due)
            fn();
    }

    void post_to_main(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
    // Both kinds of post go to the same list, so a test sees them in posting order and cannot tell
    // them apart.
    void post_after_input(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
    void post_after(std::chrono::milliseconds delay, std::function<void()> fn) override {
        timers.emplace_back(delay, std::move(fn));
    }
    void run_loop() override {}
    void quit_loop() override {}
    lib::Result<std::unique_ptr<NativeWindow>> create_window(const std::shared_ptr<AppCore>&,
                                                             WindowCore&) override {
        // Each window the core creates records into the same list as the rest of the test.
        return std::unique_ptr<NativeWindow>(std::make_unique<RecordingWindow>(asked_));
    }

private:
    Asked& asked_;
};

// Gives `app` the window "main", whose native side is a RecordingWindow writing into `asked`.
inline WindowCore& add_recording_window(AppCore& app, Asked& asked, RecordingWindow*& fake) {
    auto window = std::make_unique<WindowCore>();
    window->label = "main";
    auto native = std::make_unique<RecordingWindow>(asked);
    // fake is taken before the move hands ownership to the WindowCore, so it stays valid while
    // that window keeps this native.
    fake = native.get();
    window->native = std::move(native);
    return *app.windows.emplace("main", std::move(window)).first->second;
}

} // namespace tela::detail
