#pragma once
// What the framework asks of a toolkit: a main loop, and windows that each show one web view.
// A backend implements these hooks and decides nothing; the rules stay in the core (app_core.hpp),
// which calls the hooks on the main thread unless a hook says otherwise. The backend is a module
// that the core loads only when the application is built, after its plug-ins: it reaches the
// core's code in the program that loaded it.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/window.hpp"
#include "lib/result.hpp"

namespace tela::detail {

struct AppCore;
struct WindowCore;

// One window with its web view. Destroying the object lets go of both.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual void show() = 0;
    virtual void unminimize() = 0;
    virtual void focus() = 0;
    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    // Both may end the window, and with it this object, before they return.
    virtual void close() = 0;   // as the user closing it
    virtual void destroy() = 0; // at once, asking no one
    // Moves the window with the pointer while the button that last pressed on the page is down;
    // nothing once it is up.
    virtual void start_drag() = 0;

    // The token that the launch now being answered got from the desktop: the requests that
    // follow bring the window forward with it, where the desktop keeps the focus from windows
    // that did not ask.
    virtual void set_activation_token(const std::string& token) = 0;

    virtual void navigate(const std::string& url) = 0;
    virtual void reload() = 0;
    virtual void reload_bypassing_cache() = 0;
    virtual void go_back() = 0;    // nothing without a page to go back to
    virtual void go_forward() = 0; // nothing without one to go forward to
    virtual void print() = 0;      // as the page's own window.print()
    virtual double zoom() const = 0;
    virtual void set_zoom(double factor) = 0;
    virtual void eval(const std::string& script) = 0;
    // Shows a message with one button over the web view, which stays in its place with its
    // page; a notice already shown takes the new text and action. The button is ready: pressing
    // it runs `on_press`, and the notice stays until it is hidden.
    virtual void show_notice(const std::string& text, const std::string& button,
                             std::function<void()> on_press) = 0;
    // While waiting, the notice's button cannot be pressed: what it started is under way.
    virtual void set_notice_waiting(bool waiting) = 0;
    virtual void hide_notice() = 0; // nothing when none is shown
    virtual bool notice_shown() const = 0;

    virtual std::string title() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_visible() const = 0;
    virtual bool is_decorated() const = 0;
    virtual bool is_resizable() const = 0;
    virtual Size inner_size() const = 0;         // the web view's, logical pixels
    virtual Position outer_position() const = 0; // top-left corner on the screen
    virtual std::string user_agent() const = 0;
    virtual std::string url() const = 0; // the web view's current URL
};

class Backend {
public:
    virtual ~Backend() = default;

    // Any thread: runs `fn` on the main thread, after what is already queued.
    virtual void post_to_main(std::function<void()> fn) = 0;
    // Any thread: the same, but only once the windows' input that has come meanwhile (a close,
    // say) has been handled.
    virtual void post_after_input(std::function<void()> fn) = 0;
    // Runs `fn` on the main thread once `delay` has passed.
    virtual void post_after(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
    // Runs the main loop until quit_loop; quit_loop while the loop does not run does nothing.
    virtual void run_loop() = 0;
    virtual void quit_loop() = 0;

    // Makes the window and web view of `window` as its configuration says, hidden and with no
    // page yet, its documents getting app.document_scripts(). What happens to them goes to `app`
    // and `window`: page calls, navigations, the window's end (WindowCore, AppCore).
    virtual lib::Result<std::unique_ptr<NativeWindow>>
    create_window(const std::shared_ptr<AppCore>& app, WindowCore& window) = 0;
};

struct BackendSettings {
    std::string identifier;              // the class of the windows, when not empty
    std::optional<std::string> extra_ca; // a PEM authority the web views trust besides the system's
};

// A backend, or why there is none.
struct MadeBackend {
    std::unique_ptr<Backend> backend;
    std::string error;       // the framework's description, when there is no backend
    bool no_display = false; // none because no display could be opened
};

// The backend is a module of its own that the program carries; this is the one symbol it
// exports. Called on the main thread, before anything else of the toolkit.
using BackendEntry = void(const BackendSettings& settings, MadeBackend& made);
inline constexpr char backend_entry_name[] = "tela_backend_entry";

// Loads the backend module and makes the backend; the module stays for the life of the process.
MadeBackend make_backend(const BackendSettings& settings);

// The bytes of the backend module, as the build puts them in the program.
std::string_view backend_module();

} // namespace tela::detail
