#pragma once
// The GTK and WebKitGTK backend's parts, shared by its files.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "framework/app_core.hpp"
#include "framework/backend.hpp"
#include "framework/gtk/glib.hpp"

namespace tela::gtk {

template <> struct Release<WebKitUserScript> {
    void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
template <> struct Release<WebKitScriptMessageReply> {
    void operator()(WebKitScriptMessageReply* reply) const {
        webkit_script_message_reply_unref(reply);
    }
};
template <> struct Release<WebKitScriptDialog> {
    void operator()(WebKitScriptDialog* dialog) const { webkit_script_dialog_unref(dialog); }
};

// A window by its label, for a callback that may come after the window or the application is
// gone.
struct WindowTarget {
    std::weak_ptr<detail::AppCore> app;
    std::string label;

    // The window while it and the application live; `alive` holds the application meanwhile.
    detail::WindowCore* find(std::shared_ptr<detail::AppCore>& alive) const {
        alive = app.lock();
        return alive ? alive->find_window(label) : nullptr;
    }
};

// The last primary-button press on a web view, for starting a window move.
struct Press {
    bool down = false;
    int button = 0;
    int root_x = 0, root_y = 0;
    guint32 time = 0;
};

// The message over a window's web view, with its one button.
struct Notice {
    GtkWidget* ground = nullptr; // opaque, over the whole web view
    GtkWidget* text = nullptr;
    GtkWidget* button = nullptr;
    std::function<void()> on_press;
};

// A toplevel GtkWindow holding one WebKitWebView, and over it a notice while one is shown. The web
// view never leaves the window: taking it out and back each time would keep memory in the
// engine's processes at every turn.
class WebWindow final : public detail::NativeWindow {
public:
    explicit WebWindow(detail::WindowCore& owner) : owner(owner) {}
    ~WebWindow() override;

    void show() override;
    void unminimize() override;
    void focus() override;
    void minimize() override;
    void maximize() override;
    void unmaximize() override;
    void close() override;
    void destroy() override;
    void start_drag() override;
    void set_activation_token(const std::string& token) override;
    void navigate(const std::string& url) override;
    void reload() override;
    void reload_bypassing_cache() override;
    void go_back() override;
    void go_forward() override;
    void print() override;
    double zoom() const override;
    void set_zoom(double factor) override;
    void eval(const std::string& script) override;
    void eval_own(const std::string& script) override;
    void show_notice(const std::string& text, const std::string& button,
                     std::function<void()> on_press) override;
    void set_notice_waiting(bool waiting) override;
    void hide_notice() override;
    bool notice_shown() const override;

    std::string title() const override;
    bool is_maximized() const override;
    bool is_visible() const override;
    bool is_decorated() const override;
    bool is_resizable() const override;
    Size inner_size() const override;
    Position outer_position() const override;
    std::string user_agent() const override;
    std::string url() const override;

    detail::WindowCore& owner;
    GtkWindow* window = nullptr;   // GTK's own: it lives until destroyed
    GtkOverlay* overlay = nullptr; // the window's child: the web view, and the notice over it
    WebKitWebView* view = nullptr;
    Notice notice; // made when first shown, then kept
    Press press;
    // The application's alerts that came while a dialog was open, in order; the page's script
    // that asked waits meanwhile. Closed unanswered when the window goes.
    std::deque<Owned<WebKitScriptDialog>> waiting_dialogs;
};

// Any thread: runs `fn` on the main loop's thread, after what is already queued.
void post_to_main(std::function<void()> fn);

// The script world of the framework's own scripts in the page, out of the page's reach.
inline constexpr char own_world[] = "tela-window";

// Hands the main frame's loads and their failures to the core, in place of the engine's error
// page.
void connect_loads(const std::shared_ptr<detail::AppCore>& app, WebWindow& window);
// Keys the page leaves alone go to the core. `manager` is the web view's.
void connect_keys(const std::shared_ptr<detail::AppCore>& app, WebWindow& window,
                  WebKitUserContentManager* manager);
// The page's alert, confirm, prompt and leave-page question as the framework's dialogs.
void connect_dialogs(const std::shared_ptr<detail::AppCore>& app, WebWindow& window);
// Drops onto the web view that the framework takes.
void connect_drops(WebWindow& window);
// Where nothing will maximize a window that its configuration opens maximized, it fills the work
// area of its monitor itself, `view` keeping within it.
void fill_work_area_alone(GtkWindow* window, GtkWidget* view, const WindowConfig& config);
// The work area of the monitor `window` is on, else of the main one; none without a monitor.
std::optional<GdkRectangle> work_area(GtkWindow* window);

// While it lives, the system's reports on the network reach the core.
class NetworkWatch {
public:
    explicit NetworkWatch(const std::shared_ptr<detail::AppCore>& app);
    ~NetworkWatch();
    NetworkWatch(const NetworkWatch&) = delete;
    NetworkWatch& operator=(const NetworkWatch&) = delete;

private:
    GNetworkMonitor* monitor_; // GIO's, for the process
    gulong handler_ = 0;
};

// The web context the web views share: their data folder and the framework's own scheme.
Owned<WebKitWebContext> make_web_context(detail::AppCore& app);

// Makes the window's web view with its scripts and signals; a server whose certificate chains to
// `extra_ca` (when there is one) is accepted.
WebKitWebView* make_web_view(const std::shared_ptr<detail::AppCore>& app, WebWindow& window,
                             WebKitWebContext* context, GTlsCertificate* extra_ca);

// Hands a page message to the core; false for one that is no page call.
bool page_message(const std::shared_ptr<detail::AppCore>& app, detail::WindowCore& window,
                  JSCValue* message, WebKitScriptMessageReply* reply);

} // namespace tela::gtk
