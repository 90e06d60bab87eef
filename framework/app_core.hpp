#pragma once
// The application's shared state behind the App and Window handles, and every rule of running
// it; the toolkit is reached only through the backend's hooks (backend.hpp).

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include "framework/app.hpp"
#include "framework/asset_protocol.hpp"
#include "framework/backend.hpp"
#include "framework/context.hpp"
#include "framework/dialog_marks.hpp"
#include "framework/dialog_rules.hpp"
#include "framework/load_failure.hpp"
#include "framework/top_navigation.hpp"
#include "framework/window_builder.hpp"

namespace tela::detail {

struct WindowCore {
    std::string label;
    WindowConfig config;
    std::string browser_args; // the string in effect
    bool kiosk_printing = false;
    NavigationHandler navigation;
    WebContentEndedHandler web_content_ended;
    std::string committed_url; // of the document the main frame shows; the backend keeps it
    std::optional<UnreachablePage> unreachable; // from a failed load until a page is shown
    unsigned failures = 0; // of its loads, ever: tells each failure's tries by the clock apart
    bool tried_again_at_once = false; // the load under way is one (try_again_at_once)
    OutsideAsks outside_asks;         // loads of its page the user or the window asked for
    WindowDialogs dialogs;
    std::unique_ptr<NativeWindow> native;

    // A navigation of the web view (redirects too): true lets it proceed.
    bool allows_navigation(std::string_view url) const;
};

struct AppCore : std::enable_shared_from_this<AppCore> {
    AppCore();

    // Made once the plug-ins are set up (attach_backend); set once, then for the main thread.
    std::unique_ptr<Backend> backend;
    const std::thread::id main_thread;
    Context context;
    std::vector<std::string> args;
    std::vector<std::unique_ptr<Plugin>> plugins;
    CommandHandler handler;
    std::function<lib::Status(App&)> setup;
    std::function<void(const RunEvent&)> on_run_event;
    std::string bridge_key; // random, per process
    DialogMarks dialog_marks;
    Runtime runtime;

    std::mutex posts_lock;
    std::vector<std::function<void()>> early_posts; // before there is a backend

    std::mutex states_lock;
    std::map<std::type_index, std::shared_ptr<void>> states;

    std::mutex listeners_lock;
    std::map<std::string, std::vector<std::shared_ptr<std::function<void(const Event&)>>>>
        listeners;

    // The labels of the windows that exist, for look-ups from any thread.
    std::mutex labels_lock;
    std::set<std::string, std::less<>> labels;

    // Any thread: the application has begun to end (an exit or a restart asked, its last window
    // gone), though the loop may still run what was posted before.
    std::atomic<bool> end_asked = false;

    // Main thread only.
    std::map<std::string, std::unique_ptr<WindowCore>, std::less<>> windows;
    bool ending = false;
    bool restarting = false;
    int exit_code = 0;
    // While the callback of a later launch runs: the token that launch got from the desktop.
    std::optional<std::string> activation_token;

    bool on_main_thread() const { return std::this_thread::get_id() == main_thread; }
    WindowCore* find_window(std::string_view label);
    // Any thread. Work posted before there is a backend waits for it, in order.
    void post_to_main(std::function<void()> fn);
    // Any thread: as post_to_main, after the windows' input that has come meanwhile.
    void post_after_input(std::function<void()> fn);
    // Main thread, once: from now on the backend runs what is posted.
    void attach_backend(std::unique_ptr<Backend> made);

    // Once the loop runs: makes the configured windows, runs the setup hook, reports Ready.
    void start();
    // Asks the event loop to end with `code`; later requests change nothing.
    void request_end(int code, bool restart);
    // Ends the application: plug-ins release what they hold, then the process exits or restarts.
    [[noreturn]] void finish(bool close_windows);

    // Makes a window with its web view; fails for a label in use or a web view that cannot be made.
    lib::Result<Window> create_window(WindowConfig config, NavigationHandler navigation,
                                      WebContentEndedHandler web_content_ended = {});
    // The toolkit has ended the window: it goes, and the last one ends the application.
    void window_destroyed(std::string_view label);

    // The scripts every document of a web view's main frame gets, in order.
    std::vector<std::string> document_scripts() const;
    // The folder the web views keep their data in (made when missing); none without one.
    std::optional<std::filesystem::path> web_data_folder() const;
    // The answer to a request for a URL of the framework's own origin.
    lib::Result<AssetResponse> serve_local(std::string_view url) const;

    // True for a page message that carries the bridge's key: only those are page calls.
    bool hears(std::string_view key) const { return key == bridge_key; }
    // A page call from `window`'s main-frame document at `url`: admitted and routed, or refused.
    // Every call gets an answer through `responder`, now or later.
    void page_call(WindowCore& window, std::string name, lib::Json args, std::string_view url,
                   Responder responder);
};

// The framework's own plug-in commands ("window", "app"); false when not one of them.
bool builtin_command(AppCore& core, WindowCore& window, const std::string& plugin,
                     const std::string& command, Invoke& call);

} // namespace tela::detail
