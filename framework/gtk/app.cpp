/*
 * Runs the GTK application's life cycle and implements the App handle over the shared AppCore.
 * App::run makes the main loop and queues start, which creates the configured windows, runs the
 * setup hook and reports Ready. The loop runs until request_end quits it; then finish reports
 * Exit, lets the plug-ins release, destroys the windows if asked and ends the process, starting it
 * again first when a restart was requested. Calls from other threads reach the main thread through
 * post_to_main, and states, listeners and labels each have their own mutex.
 */
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "framework/app.hpp"
#include "framework/gtk/app_core.hpp"
#include "lib/fatal.hpp"
#include "platform/process.hpp"

namespace tela {

namespace detail {

void post_to_main(std::function<void()> fn) {
    // The function is boxed on the heap; GLib calls the second lambda to delete the box once the
    // source is removed after its single run.
    auto* boxed = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

namespace {

[[noreturn]] void end_process(int code) {
    // _exit skips C stdio flushing and atexit handlers, so buffered output is flushed first.
    std::fflush(nullptr);
    ::_exit(code);
}

} // namespace

void request_end(const std::shared_ptr<AppCore>& core, int code, bool restart) {
    // Only the first request counts: a later exit or restart changes neither the code nor the
    // restart flag.
    if (core->ending)
        return;
    core->ending = true;
    core->exit_code = code;
    core->restarting = restart;
    // If the loop is not running yet, setting ending alone makes run skip it.
    if (core->loop && g_main_loop_is_running(core->loop))
        g_main_loop_quit(core->loop);
}

namespace {

void start(const std::shared_ptr<AppCore>& core) {
    App app(core);
    for (const WindowConfig& config : core->context.config.app.windows) {
        if (!config.create)
            continue;
        auto made = create_window(core, config, {});
        if (!made)
            lib::fatal("Failed to setup app: " + made.error().message);
    }
    if (core->setup) {
        // The hook is moved out and cleared before it is called, so it runs at most once.
        auto hook = std::move(core->setup);
        core->setup = nullptr;
        if (auto s = hook(app); !s)
            lib::fatal("Failed to setup app: error encountered during setup hook: " +
                       s.error().message);
    }
    if (core->on_run_event)
        core->on_run_event(RunEvent{RunEvent::Kind::Ready, 0});
}

} // namespace

void finish(const std::shared_ptr<AppCore>& core, bool close_windows) {
    App app(core);
    if (core->on_run_event)
        core->on_run_event(RunEvent{RunEvent::Kind::Exit, core->exit_code});
    for (auto& plugin : core->plugins)
        plugin->on_exit(app);
    // Closing the web views lets WebKit write out what it keeps for them. Not from inside one
    // of their own callbacks, where a restart may be asked for.
    if (close_windows) {
        // The widgets are gathered before any is destroyed, so walking windows does not depend on
        // what a destroy handler does to the map.
        std::vector<GtkWidget*> widgets;
        for (auto& [label, window] : core->windows)
            widgets.push_back(GTK_WIDGET(window->window));
        for (GtkWidget* widget : widgets)
            gtk_widget_destroy(widget);
    }
    if (core->restarting) {
        auto program = platform::current_exe();
        if (program) {
            std::vector<std::string> args;
            if (!core->args.empty())
                args.assign(core->args.begin() + 1, core->args.end());
            (void)platform::start_detached(program->string(), args);
        }
        // A failed or skipped restart still ends the process, with status 0.
        end_process(0);
    }
    end_process(core->exit_code);
}

} // namespace detail

using detail::AppCore;

App::App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

void App::run(std::function<void(const RunEvent&)> on_event) {
    auto core = core_;
    if (!core->on_main_thread())
        lib::fatal("the event loop runs on the main thread");
    core->on_run_event = std::move(on_event);
    core->loop = g_main_loop_new(nullptr, FALSE);
    detail::post_to_main([core] { detail::start(core); });
    // start is only queued, so it runs inside the loop; the check skips the loop when an end was
    // already requested.
    if (!core->ending)
        g_main_loop_run(core->loop);
    detail::finish(core, true);
}

bool App::manage_erased(std::type_index type, std::shared_ptr<void> value) {
    std::lock_guard lock(core_->states_lock);
    // emplace keeps an existing value: managing the same type a second time returns false and
    // leaves the first value.
    return core_->states.emplace(type, std::move(value)).second;
}

void* App::state_erased(std::type_index type) const {
    std::lock_guard lock(core_->states_lock);
    auto it = core_->states.find(type);
    return it == core_->states.end() ? nullptr : it->second.get();
}

std::vector<Plugin*> App::plugins() const {
    std::vector<Plugin*> out;
    for (auto& p : core_->plugins)
        out.push_back(p.get());
    return out;
}

std::optional<Window> App::window(std::string_view label) const {
    std::lock_guard lock(core_->labels_lock);
    if (core_->labels.find(label) == core_->labels.end())
        return std::nullopt;
    return Window(core_, std::string(label));
}

void App::listen(std::string event, std::function<void(const Event&)> handler) {
    std::lock_guard lock(core_->listeners_lock);
    core_->listeners[std::move(event)].push_back(
        std::make_shared<std::function<void(const Event&)>>(std::move(handler)));
}

void App::emit(std::string event, const lib::Json& payload) {
    std::vector<std::shared_ptr<std::function<void(const Event&)>>> handlers;
    {
        std::lock_guard lock(core_->listeners_lock);
        // Handlers are copied under the lock and called outside it, so a handler may itself call
        // listen or emit without deadlocking on the mutex.
        if (auto it = core_->listeners.find(event); it != core_->listeners.end())
            handlers = it->second;
    }
    if (handlers.empty())
        return;
    // The payload is serialised once; the captured copy of the handler list keeps the handlers
    // alive while a posted delivery waits.
    auto deliver = [handlers, e = Event{std::move(event), lib::json_compact(payload)}] {
        for (const auto& h : handlers)
            (*h)(e);
    };
    if (core_->on_main_thread())
        deliver();
    else
        detail::post_to_main(std::move(deliver));
}

void App::run_on_main(std::function<void()> fn) {
    detail::post_to_main(std::move(fn));
}

void App::exit(int code) {
    auto core = core_;
    // Even on the main thread exit goes through the queue, so the current callback completes
    // before the loop is asked to stop.
    detail::post_to_main([core, code] { detail::request_end(core, code, false); });
}

void App::restart() {
    auto core = core_;
    // On the main thread the process ends here, since finish never returns; windows are not closed
    // because this may be inside one of their callbacks.
    if (core->on_main_thread()) {
        core->ending = true;
        core->restarting = true;
        core->exit_code = 0;
        detail::finish(core, false);
    }
    // From another thread the main loop carries out the restart, and this thread sleeps until the
    // process ends, so restart never returns.
    detail::post_to_main([core] { detail::request_end(core, 0, true); });
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(24));
}

const Config& App::config() const {
    return core_->context.config;
}

const PackageInfo& App::package_info() const {
    return core_->context.package_info;
}

const std::vector<std::string>& App::args() const {
    return core_->args;
}

Runtime& App::runtime() const {
    return core_->runtime;
}

} // namespace tela
