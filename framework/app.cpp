/*
 * Runs the application's life cycle behind the App handle. Work posted before the backend exists
 * is queued and replayed in order once attach_backend installs it. run posts start to the main
 * thread and runs the backend loop. After the loop, finish reports Exit, lets plug-ins release
 * what they hold, closes windows, and exits or relaunches the process. Exit and restart set
 * end_asked at once and reach request_end on the main thread, where the first request wins.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "framework/app.hpp"
#include "framework/app_core.hpp"
#include "lib/fatal.hpp"
#include "platform/process.hpp"

namespace tela {

namespace detail {

namespace {

// _Exit skips atexit handlers and static destructors, so buffered C stream output would be lost
// without the flush.
[[noreturn]] void end_process(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// Work posted before there is a backend waits for it, in order, and then runs as soon as it can.
void post(AppCore& core, std::function<void()> fn, void (Backend::*when)(std::function<void()>)) {
    // The lock covers both the check and the hand-off, so no post can land in early_posts after
    // attach_backend has drained it.
    std::lock_guard lock(core.posts_lock);
    if (!core.backend) {
        core.early_posts.push_back(std::move(fn));
        return;
    }
    (core.backend.get()->*when)(std::move(fn));
}

} // namespace

AppCore::AppCore() : main_thread(std::this_thread::get_id()) {}

void AppCore::post_to_main(std::function<void()> fn) {
    post(*this, std::move(fn), &Backend::post_to_main);
}

void AppCore::post_after_input(std::function<void()> fn) {
    post(*this, std::move(fn), &Backend::post_after_input);
}

void AppCore::attach_backend(std::unique_ptr<Backend> made) {
    std::lock_guard lock(posts_lock);
    backend = std::move(made);
    // Queued work is replayed through post_to_main whichever method queued it.
    for (auto& fn : early_posts)
        backend->post_to_main(std::move(fn));
    early_posts.clear();
}

WindowCore* AppCore::find_window(std::string_view label) {
    auto it = windows.find(label);
    return it == windows.end() ? nullptr : it->second.get();
}

void AppCore::request_end(int code, bool restart) {
    // Only the first request sets the code and the restart flag; later ones return here.
    if (ending)
        return;
    ending = true;
    end_asked = true;
    exit_code = code;
    restarting = restart;
    // With no backend there is no loop to stop; run checks ending before entering one.
    if (backend)
        backend->quit_loop();
}

void AppCore::start() {
    App app(shared_from_this());
    for (const WindowConfig& config : context.config.app.windows) {
        if (!config.create)
            continue;
        // Windows with create unset are skipped; failing to make any configured one is fatal.
        auto made = create_window(config, {});
        if (!made)
            lib::fatal("Failed to setup app: " + made.error().message);
    }
    if (setup) {
        // The hook is moved out and cleared before it is called, so it runs at most once.
        auto hook = std::move(setup);
        setup = nullptr;
        if (auto s = hook(app); !s)
            lib::fatal("Failed to setup app: error encountered during setup hook: " +
                       s.error().message);
    }
    if (on_run_event)
        on_run_event(RunEvent{RunEvent::Kind::Ready, 0});
}

void AppCore::finish(bool close_windows) {
    App app(shared_from_this());
    if (on_run_event)
        on_run_event(RunEvent{RunEvent::Kind::Exit, exit_code});
    for (auto& plugin : plugins)
        plugin->on_exit(app);
    // Closing the web views lets the engine write out what it keeps for them. Not from inside
    // one of their own callbacks, where a restart may be asked for.
    if (close_windows) {
        // Labels are copied first because destroying a native window can remove its entry from
        // windows mid-iteration; each is looked up again before use.
        std::vector<std::string> open;
        for (auto& [label, window] : windows)
            open.push_back(label);
        for (const std::string& label : open)
            if (WindowCore* window = find_window(label))
                window->native->destroy();
    }
    if (restarting) {
        auto program = platform::current_exe();
        if (program) {
            std::vector<std::string> restart_args;
            // args[0] is the program, so the relaunch gets only the rest; empty args give none.
            if (!args.empty())
                restart_args.assign(args.begin() + 1, args.end());
            (void)platform::start_detached(program->string(), restart_args);
        }
        // A restart ends this process with 0 whether or not the relaunch started.
        end_process(0);
    }
    end_process(exit_code);
}

} // namespace detail

using detail::AppCore;

App::App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

void App::run(std::function<void(const RunEvent&)> on_event) {
    // The copy keeps AppCore alive inside the posted lambda and through finish.
    auto core = core_;
    if (!core->on_main_thread())
        lib::fatal("the event loop runs on the main thread");
    core->on_run_event = std::move(on_event);
    core->post_to_main([core] { core->start(); });
    // Needs the backend attached by now. When ending is already set the loop is skipped and finish
    // runs straight away.
    if (!core->ending)
        core->backend->run_loop();
    core->finish(true);
}

bool App::manage_erased(std::type_index type, std::shared_ptr<void> value) {
    std::lock_guard lock(core_->states_lock);
    // emplace keeps an existing value for the type and reports false.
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
    // Reads labels under its lock rather than windows, which only the main thread may touch.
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
    // Handlers are copied under the lock and run outside it. A handler can then call listen
    // without deadlock, and handlers added later miss this emit.
    std::vector<std::shared_ptr<std::function<void(const Event&)>>> handlers;
    {
        std::lock_guard lock(core_->listeners_lock);
        if (auto it = core_->listeners.find(event); it != core_->listeners.end())
            handlers = it->second;
    }
    if (handlers.empty())
        return;
    // The payload is turned into compact JSON text once and shared by every handler.
    auto deliver = [handlers, e = Event{std::move(event), lib::json_compact(payload)}] {
        for (const auto& h : handlers)
            (*h)(e);
    };
    // On the main thread, handlers run before emit returns; otherwise they are queued in post
    // order.
    if (core_->on_main_thread())
        deliver();
    else
        core_->post_to_main(std::move(deliver));
}

void App::run_on_main(std::function<void()> fn) {
    core_->post_to_main(std::move(fn));
}

void App::exit(int code) {
    auto core = core_;
    // end_asked is visible at once from any thread; the code is set only when the main thread runs
    // request_end.
    core->end_asked = true;
    core->post_to_main([core, code] { core->request_end(code, false); });
}

void App::restart() {
    auto core = core_;
    core->end_asked = true;
    // On the main thread finish runs now without closing windows, since this may be inside a web
    // view's callback, and it never returns. Off the main thread, the request is posted and this
    // thread then waits.
    if (core->on_main_thread()) {
        core->ending = true;
        core->restarting = true;
        core->exit_code = 0;
        core->finish(false);
    }
    core->post_to_main([core] { core->request_end(0, true); });
    // Never returns, which keeps the [[noreturn]] promise; the process ends from the main thread's
    // finish.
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
