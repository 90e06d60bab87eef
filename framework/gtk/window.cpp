/*
 * A Window holds only the core and a label, never a window pointer, and each call finds its window
 * again by label. On the main thread an action runs at once and reports a missing window as an
 * error. From any other thread it is posted to the main loop and returns success at once, its
 * outcome and a missing window both dropped. Reads are not posted: off the main thread they return
 * a default value. WindowBuilder collects a WindowConfig and two handlers, then hands them to
 * create_window.
 */
#include "framework/window.hpp"

#include "framework/browser_args.hpp"
#include "framework/gtk/app_core.hpp"
#include "framework/window_builder.hpp"

namespace tela {

using detail::AppCore;
using detail::WindowImpl;

namespace {

// Runs `action` on the window now (main thread) or later (other threads).
lib::Status on_window(const std::shared_ptr<AppCore>& core, const std::string& label,
                      std::function<lib::Status(WindowImpl&)> action) {
    if (core->on_main_thread()) {
        WindowImpl* w = core->find_window(label);
        if (!w)
            return lib::error("window not found: " + label);
        return action(*w);
    }
    // The captured shared_ptr keeps the application alive until the task runs; the label is looked
    // up again then, since the window may have closed in the meantime, and the action's status is
    // discarded.
    detail::post_to_main([core, label, action = std::move(action)] {
        if (WindowImpl* w = core->find_window(label))
            (void)action(*w);
    });
    // Here success only means the action was queued.
    return {};
}

template <class T, class F>
T read(const std::shared_ptr<AppCore>& core, const std::string& label, F f) {
    // Called off the main thread, a read gets T{} (empty string, false, a zero Size or nullopt),
    // just as for a window that does not exist.
    if (!core->on_main_thread())
        return T{};
    WindowImpl* w = core->find_window(label);
    return w ? f(*w) : T{};
}

} // namespace

Window::Window(std::shared_ptr<AppCore> core, std::string label)
    : core_(std::move(core)), label_(std::move(label)) {}

lib::Status Window::unminimize() const {
    return on_window(core_, label_, [](WindowImpl& w) {
        gtk_window_deiconify(w.window);
        return lib::Status();
    });
}

lib::Status Window::show() const {
    return on_window(core_, label_, [](WindowImpl& w) {
        gtk_widget_show(GTK_WIDGET(w.window));
        return lib::Status();
    });
}

lib::Status Window::set_focus() const {
    return on_window(core_, label_, [](WindowImpl& w) {
        gtk_window_present(w.window);
        return lib::Status();
    });
}

lib::Status Window::minimize() const {
    return on_window(core_, label_, [](WindowImpl& w) {
        gtk_window_iconify(w.window);
        return lib::Status();
    });
}

lib::Status Window::close() const {
    return on_window(core_, label_, [](WindowImpl& w) {
        gtk_window_close(w.window);
        return lib::Status();
    });
}

lib::Status Window::navigate(const lib::Url& url) const {
    // The href is computed on the caller's thread and captured by value, so the Url need not
    // outlive the call.
    return on_window(core_, label_, [href = url.href()](WindowImpl& w) {
        // The notice is hidden first, so that the new page is not left covered.
        detail::hide_notice(w);
        webkit_web_view_load_uri(w.view, href.c_str());
        return lib::Status();
    });
}

lib::Status Window::reload() const {
    return on_window(core_, label_, [](WindowImpl& w) {
        detail::hide_notice(w);
        webkit_web_view_reload(w.view);
        return lib::Status();
    });
}

lib::Status Window::show_notice(std::string text, std::string button,
                                std::function<void()> on_button) const {
    // The text, button label and callback are moved into the task, which may run later on the main
    // thread.
    return on_window(core_, label_,
                     [text = std::move(text), button = std::move(button),
                      on_button = std::move(on_button)](WindowImpl& w) {
                         detail::show_notice(w, text, button, on_button);
                         return lib::Status();
                     });
}

lib::Status Window::eval(std::string script) const {
    return on_window(core_, label_, [script = std::move(script)](WindowImpl& w) {
        // Runs in the page's own world with the exact byte length; any result is dropped.
        webkit_web_view_evaluate_javascript(w.view, script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
        return lib::Status();
    });
}

std::string Window::title() const {
    return read<std::string>(core_, label_, [](WindowImpl& w) {
        const char* t = gtk_window_get_title(w.window);
        return std::string(t ? t : "");
    });
}

bool Window::is_maximized() const {
    return read<bool>(core_, label_,
                      [](WindowImpl& w) { return gtk_window_is_maximized(w.window) != 0; });
}

bool Window::is_visible() const {
    return read<bool>(core_, label_, [](WindowImpl& w) {
        return gtk_widget_get_visible(GTK_WIDGET(w.window)) != 0;
    });
}

bool Window::is_decorated() const {
    return read<bool>(core_, label_,
                      [](WindowImpl& w) { return gtk_window_get_decorated(w.window) != 0; });
}

bool Window::is_resizable() const {
    return read<bool>(core_, label_,
                      [](WindowImpl& w) { return gtk_window_get_resizable(w.window) != 0; });
}

bool Window::is_maximizable() const {
    // Taken from the stored configuration, not from GTK.
    return read<bool>(core_, label_, [](WindowImpl& w) { return w.config.maximizable; });
}

Size Window::inner_size() const {
    return read<Size>(core_, label_, [](WindowImpl& w) {
        GtkWidget* view = GTK_WIDGET(w.view);
        return Size{static_cast<double>(gtk_widget_get_allocated_width(view)),
                    static_cast<double>(gtk_widget_get_allocated_height(view))};
    });
}

std::optional<Size> Window::min_inner_size() const {
    return read<std::optional<Size>>(core_, label_, [](WindowImpl& w) -> std::optional<Size> {
        // Only when both minimums are set; a single one gives nullopt, though create_window still
        // applies it to the web view.
        if (!w.config.min_width || !w.config.min_height)
            return std::nullopt;
        return Size{*w.config.min_width, *w.config.min_height};
    });
}

Position Window::outer_position() const {
    return read<Position>(core_, label_, [](WindowImpl& w) {
        Position p;
        if (GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(w.window)))
            gdk_window_get_root_origin(g, &p.x, &p.y);
        return p;
    });
}

std::string Window::user_agent() const {
    return read<std::string>(core_, label_, [](WindowImpl& w) {
        const char* ua = webkit_settings_get_user_agent(webkit_web_view_get_settings(w.view));
        return std::string(ua ? ua : "");
    });
}

std::string Window::browser_args() const {
    // The effective arguments computed when the window was made.
    return read<std::string>(core_, label_, [](WindowImpl& w) { return w.browser_args; });
}

std::string Window::url() const {
    return read<std::string>(core_, label_, [](WindowImpl& w) {
        const char* uri = webkit_web_view_get_uri(w.view);
        return std::string(uri ? uri : "");
    });
}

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
    // Errors from create_window pass through: a call off the main thread, a label already in use,
    // or a start URL that does not parse.
    return detail::create_window(app_.core(), config_, navigation_, web_content_ended_);
}

} // namespace tela
