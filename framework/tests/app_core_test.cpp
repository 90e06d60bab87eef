#include "framework/app_core.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tela::detail {
namespace {

using Log = std::vector<std::string>;

// A window that writes down the requests it gets.
class LoggedWindow final : public NativeWindow {
public:
    explicit LoggedWindow(Log& log) : log_(log) {}
    void show() override { log_.push_back("show"); }
    void unminimize() override { log_.push_back("unminimize"); }
    void focus() override { log_.push_back("focus"); }
    void minimize() override { log_.push_back("minimize"); }
    void maximize() override {}
    void unmaximize() override {}
    void close() override {}
    void destroy() override {}
    void start_drag() override {}
    void set_activation_token(const std::string& token) override {
        log_.push_back("token " + token);
    }
    void navigate(const std::string&) override {}
    void reload() override {}
    void eval(const std::string&) override {}
    void show_notice(const std::string&, const std::string&, std::function<void()>) override {}
    void hide_notice() override {}
    std::string title() const override { return ""; }
    bool is_maximized() const override { return false; }
    bool is_visible() const override { return true; }
    bool is_decorated() const override { return true; }
    bool is_resizable() const override { return true; }
    Size inner_size() const override { return {}; }
    Position outer_position() const override { return {}; }
    std::string user_agent() const override { return ""; }
    std::string url() const override { return ""; }

private:
    Log& log_;
};

// A backend that keeps what is posted to it, for the test to run, and makes logged windows.
class KeptBackend final : public Backend {
public:
    KeptBackend(std::vector<std::function<void()>>& posted, Log& log)
        : posted_(posted), log_(log) {}
    void post_to_main(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
    void run_loop() override {}
    void quit_loop() override {}
    lib::Result<std::unique_ptr<NativeWindow>> create_window(const std::shared_ptr<AppCore>&,
                                                             WindowCore&) override {
        return std::unique_ptr<NativeWindow>(std::make_unique<LoggedWindow>(log_));
    }

private:
    std::vector<std::function<void()>>& posted_;
    Log& log_;
};

TEST(AppCore, WorkPostedBeforeTheBackendWaitsForItInOrder) {
    // As a later launch's message arriving on the instance's thread while the program is still
    // being built: nothing is lost, nothing runs early.
    auto core = std::make_shared<AppCore>();
    std::vector<int> ran;
    std::thread([&] { core->post_to_main([&] { ran.push_back(1); }); }).join();
    core->post_to_main([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());

    std::vector<std::function<void()>> posted;
    Log log;
    core->attach_backend(std::make_unique<KeptBackend>(posted, log));
    core->post_to_main([&] { ran.push_back(3); });
    for (auto& fn : posted)
        fn();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(AppCore, RequestsThatBringAWindowForwardCarryTheLaunchToken) {
    std::vector<std::function<void()>> posted;
    Log log;
    auto core = std::make_shared<AppCore>();
    core->attach_backend(std::make_unique<KeptBackend>(posted, log));
    ASSERT_TRUE(core->create_window(WindowConfig{}, {}).ok());
    const Window window(core, "main");

    const struct {
        lib::Status (Window::*request)() const;
        std::optional<std::string> token;
        Log expected;
    } cases[] = {
        {&Window::unminimize, "lanzador_TIME7", {"token lanzador_TIME7", "unminimize"}},
        {&Window::show, "lanzador_TIME7", {"token lanzador_TIME7", "show"}},
        {&Window::set_focus, "lanzador_TIME7", {"token lanzador_TIME7", "focus"}},
        {&Window::set_focus, std::nullopt, {"focus"}},
        {&Window::minimize, "lanzador_TIME7", {"minimize"}},
    };
    for (const auto& c : cases) {
        log.clear();
        core->activation_token = c.token;
        EXPECT_TRUE((window.*c.request)().ok());
        EXPECT_EQ(log, c.expected) << c.token.value_or("(none)");
    }

    // From another thread the request is posted, and runs without a token.
    log.clear();
    posted.clear();
    core->activation_token = "lanzador_TIME7";
    std::thread([&] { (void)window.set_focus(); }).join();
    for (auto& fn : posted)
        fn();
    EXPECT_EQ(log, Log{"focus"});
}

} // namespace
} // namespace tela::detail
