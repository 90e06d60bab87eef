#pragma once
// The application's shared state behind the App and Window handles (GTK backend).

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include <webkit2/webkit2.h>

#include "framework/app.hpp"
#include "framework/context.hpp"
#include "framework/window_builder.hpp"

namespace tela::detail {

// The last primary-button press on a web view, for starting a window move.
struct Press {
    bool down = false;
    int button = 0;
    int root_x = 0, root_y = 0;
    guint32 time = 0;
};

struct WindowImpl {
    std::string label;
    WindowConfig config;
    std::string browser_args;
    bool kiosk_printing = false;
    NavigationHandler navigation;
    WebContentEndedHandler web_content_ended;
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    GtkWidget* notice = nullptr; // shown in place of the web view, which it then keeps alive
    Press press;
    std::string committed_uri; // of the document the main frame shows
};

struct AppCore : std::enable_shared_from_this<AppCore> {
    Context context;
    std::vector<std::string> args;
    std::vector<std::unique_ptr<Plugin>> plugins;
    CommandHandler handler;
    std::function<lib::Status(App&)> setup;
    std::function<void(const RunEvent&)> on_run_event;
    std::string bridge_key; // random, per process
    GTlsCertificate* extra_ca = nullptr;
    std::thread::id main_thread;
    Runtime runtime;

    std::mutex states_lock;
    std::map<std::type_index, std::shared_ptr<void>> states;

    std::mutex listeners_lock;
    std::map<std::string, std::vector<std::shared_ptr<std::function<void(const Event&)>>>>
        listeners;

    // The labels of the windows that exist, for look-ups from any thread.
    std::mutex labels_lock;
    std::set<std::string, std::less<>> labels;

    // Main thread only.
    std::map<std::string, std::unique_ptr<WindowImpl>, std::less<>> windows;
    WebKitWebContext* web_context = nullptr;
    GMainLoop* loop = nullptr;
    bool ending = false;
    bool restarting = false;
    int exit_code = 0;

    ~AppCore() {
        if (extra_ca)
            g_object_unref(extra_ca);
    }

    bool on_main_thread() const { return std::this_thread::get_id() == main_thread; }
    WindowImpl* find_window(std::string_view label) {
        auto it = windows.find(label);
        return it == windows.end() ? nullptr : it->second.get();
    }
};

// Runs `fn` on the main thread, after what is already queued.
void post_to_main(std::function<void()> fn);

// Asks the event loop to end with `code` (main thread); later requests change nothing.
void request_end(const std::shared_ptr<AppCore>& core, int code, bool restart);

// Makes a window with its web view (main thread).
lib::Result<Window> create_window(const std::shared_ptr<AppCore>& core, WindowConfig config,
                                  NavigationHandler navigation,
                                  WebContentEndedHandler web_content_ended = {});

// Puts a message with one button in place of the web view (main thread).
void show_notice(WindowImpl& window, const std::string& text, const std::string& button,
                 std::function<void()> on_button);

// Puts the web view back in place of the notice, if one is shown.
void hide_notice(WindowImpl& window);

// The web context all web views share, made with the first one.
WebKitWebContext* web_context(AppCore& core);

// Makes the window's web view with its scripts and signals.
WebKitWebView* make_web_view(const std::shared_ptr<AppCore>& core, WindowImpl& window);

// Lets the web view accept servers whose certificates chain to the extra authority.
void connect_tls_handler(AppCore& core, WebKitWebView* view);

// Serves the framework's own scheme from the embedded files.
void register_asset_scheme(AppCore& core, WebKitWebContext* context);

// Hands a page call to the command path; false for a message without the bridge's key.
bool handle_page_call(const std::shared_ptr<AppCore>& core, WindowImpl& window, JSCValue* message,
                      WebKitScriptMessageReply* reply);

// The framework's own plug-in commands ("window", "app"); false when not one of them.
bool builtin_command(const std::shared_ptr<AppCore>& core, WindowImpl& window,
                     const std::string& plugin, const std::string& command, Invoke& call);

// Ends the application: plug-ins release what they hold, then the process exits or restarts.
[[noreturn]] void finish(const std::shared_ptr<AppCore>& core, bool close_windows);

} // namespace tela::detail
