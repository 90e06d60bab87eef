/*
 * Window is a handle made of an AppCore and a label, resolved to the live window on each call.
 * Commands go through on_window, which runs them at once on the main thread or posts them there
 * from other threads. Queries go through read, which answers only on the main thread and otherwise
 * returns a default value. forward adds the pending activation token to requests that bring the
 * window to the front. WindowBuilder collects a window config and handlers and hands them to
 * AppCore::create_window on build.
 */
#include "framework/window.hpp"

#include "framework/app_core.hpp"
#include "framework/window_builder.hpp"

namespace tela {

using detail::AppCore;
using detail::NativeWindow;
using detail::WindowCore;

namespace {

// Runs `action` on the window now (main thread) or later (other threads).
lib::Status on_window(const std::shared_ptr<AppCore>& core, const std::string& label,
                      std::function<void(NativeWindow&)> action) {
    // On the main thread the window is looked up now, so a missing label is reported as an error.
    if (core->on_main_thread()) {
        WindowCore* w = core->find_window(label);
        if (!w)
            return lib::error("window not found: " + label);
        action(*w->native);
        return {};
    }
    // From another thread the action is queued with copies of core and label; success is returned
    // before it runs, and a window gone by then is skipped without an error.
    core->post_to_main([core, label, action = std::move(action)] {
        if (WindowCore* w = core->find_window(label))
            action(*w->native);
    });
    return {};
}

// A request that brings the window forward: on the main thread, while a later launch is being
// answered, the window gets that launch's token first.
lib::Status forward(const std::shared_ptr<AppCore>& core, const std::string& label,
                    void (NativeWindow::*request)()) {
    std::optional<std::string> token;
    // The token is read only on the main thread; from other threads the request goes without one.
    if (core->on_main_thread())
        token = core->activation_token;
    return on_window(core, label, [token = std::move(token), request](NativeWindow& w) {
        if (token)
            w.set_activation_token(*token);
        (w.*request)();
    });
}

template <class T, class F>
T read(const std::shared_ptr<AppCore>& core, const std::string& label, F f) {
    // Off the main thread no window is touched and T's default comes back, for example an empty
    // title or false.
    if (!core->on_main_thread())
        return T{};
    WindowCore* w = core->find_window(label);
    // An unknown label also gives the default.
    return w ? f(*w) : T{};
}

} // namespace

Window::Window(std::shared_ptr<AppCore> core, std::string label)
    : core_(std::move(core)), label_(std::move(label)) {}

lib::Status Window::unminimize() const {
    return forward(core_, label_, &NativeWindow::unminimize);
}

lib::Status Window::show() const {
    return forward(core_, label_, &NativeWindow::show);
}

lib::Status Window::set_focus() const {
    return forward(core_, label_, &NativeWindow::focus);
}

lib::Status Window::minimize() const {
    // The member function pointer converts to the std::function, which calls it on the window.
    return on_window(core_, label_, &NativeWindow::minimize);
}

lib::Status Window::close() const {
    return on_window(core_, label_, &NativeWindow::close);
}

lib::Status Window::navigate(const lib::Url& url) const {
    return on_window(core_, label_, [href = url.href()](NativeWindow& w) {
        // Any notice is hidden before the page is left.
        w.hide_notice();
        w.navigate(href);
    });
}

lib::Status Window::reload() const {
    return on_window(core_, label_, [](NativeWindow& w) {
        w.hide_notice();
        w.reload();
    });
}

lib::Status Window::show_notice(std::string text, std::string button,
                                std::function<void()> on_button) const {
    return on_window(core_, label_,
                     [text = std::move(text), button = std::move(button),
                      on_button = std::move(on_button)](NativeWindow& w) {
                         // The notice lives in `w`, and so does this action: `w` outlives it.
                         w.show_notice(text, button, [&w, on_button] {
                             // Hidden first, so the action runs with no notice shown; an empty
                             // on_button only hides it.
                             w.hide_notice();
                             if (on_button)
                                 on_button();
                         });
                     });
}

lib::Status Window::eval(std::string script) const {
    return on_window(core_, label_,
                     [script = std::move(script)](NativeWindow& w) { w.eval(script); });
}

lib::Status Window::alert(std::string_view message) const {
    return on_window(core_, label_,
                     [script = own_alert_script(core_->dialog_marks, message)](NativeWindow& w) {
                         w.eval_own(script);
                     });
}

std::string Window::title() const {
    return read<std::string>(core_, label_, [](WindowCore& w) { return w.native->title(); });
}

bool Window::is_maximized() const {
    return read<bool>(core_, label_, [](WindowCore& w) { return w.native->is_maximized(); });
}

bool Window::is_visible() const {
    return read<bool>(core_, label_, [](WindowCore& w) { return w.native->is_visible(); });
}

bool Window::is_decorated() const {
    return read<bool>(core_, label_, [](WindowCore& w) { return w.native->is_decorated(); });
}

bool Window::is_resizable() const {
    return read<bool>(core_, label_, [](WindowCore& w) { return w.native->is_resizable(); });
}

bool Window::is_maximizable() const {
    // Maximizable comes from the window's config, not from the native window.
    return read<bool>(core_, label_, [](WindowCore& w) { return w.config.maximizable; });
}

Size Window::inner_size() const {
    return read<Size>(core_, label_, [](WindowCore& w) { return w.native->inner_size(); });
}

std::optional<Size> Window::min_inner_size() const {
    return read<std::optional<Size>>(core_, label_, [](WindowCore& w) -> std::optional<Size> {
        // A minimum size exists only when both sides were set.
        if (!w.config.min_width || !w.config.min_height)
            return std::nullopt;
        return Size{*w.config.min_width, *w.config.min_height};
    });
}

Position Window::outer_position() const {
    return read<Position>(core_, label_, [](WindowCore& w) { return w.native->outer_position(); });
}

std::string Window::user_agent() const {
    return read<std::string>(core_, label_, [](WindowCore& w) { return w.native->user_agent(); });
}

std::string Window::browser_args() const {
    return read<std::string>(core_, label_, [](WindowCore& w) { return w.browser_args; });
}

std::string Window::url() const {
    return read<std::string>(core_, label_, [](WindowCore& w) { return w.native->url(); });
}

// The builder keeps a reference to app, so app must outlive it until build.
WindowBuilder::WindowBuilder(App& app, std::string label, WindowContent url) : app_(app) {
    config_.label = std::move(label);
    config_.url = std::move(url);
}

WindowBuilder& WindowBuilder::title(std::string title) {
    config_.title = std::move(title);
    return *this;
}

WindowBuilder& WindowBuilder::maximized(bool maximized) {
    config_.maximized = maximized;
    return *this;
}

WindowBuilder& WindowBuilder::inner_size(double width, double height) {
    config_.width = width;
    config_.height = height;
    return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(double width, double height) {
    config_.min_width = width;
    config_.min_height = height;
    return *this;
}

WindowBuilder& WindowBuilder::additional_browser_args(std::string args) {
    config_.additional_browser_args = std::move(args);
    return *this;
}

WindowBuilder& WindowBuilder::user_agent(std::string user_agent) {
    config_.user_agent = std::move(user_agent);
    return *this;
}

WindowBuilder& WindowBuilder::on_navigation(NavigationHandler handler) {
    navigation_ = std::move(handler);
    return *this;
}

WindowBuilder& WindowBuilder::on_web_content_ended(WebContentEndedHandler handler) {
    web_content_ended_ = std::move(handler);
    return *this;
}

lib::Result<Window> WindowBuilder::build() {
    // Creation goes to AppCore with the collected config and both handlers.
    return app_.core()->create_window(config_, navigation_, web_content_ended_);
}

} // namespace tela
