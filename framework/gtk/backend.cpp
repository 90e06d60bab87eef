/*
 * Implements the framework's backend interface with GTK and WebKit, created by the exported
 * tela_backend_entry. The entry sets the program name and class, opens the display, reads an
 * optional extra certificate authority from PEM, and returns a Backend holding it. The Backend
 * posts functions to the GLib main loop at default priority, just after pending window events, or
 * after a delay, and runs and quits its own loop. Each window it creates is a GTK toplevel holding
 * an overlay around a web view; the web context and network watch are made with the first window
 * and shared by all later ones.
 */
#include <gtk/gtk.h>
#include <type_traits>

#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

namespace {

// A main-loop source's callback and release for a function that runs once.
using Boxed = std::function<void()>;
// Runs the boxed function once; returning G_SOURCE_REMOVE detaches the source, after which GLib
// calls release to delete the box.
gboolean run_once(gpointer data) {
    (*static_cast<Boxed*>(data))();
    return G_SOURCE_REMOVE;
}
void release(gpointer data) {
    delete static_cast<Boxed*>(data);
}

} // namespace

void post_to_main(std::function<void()> fn) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new Boxed(std::move(fn)), release);
}

namespace {

// The window is gone: the core lets go of it, its web view and handlers with it.
void on_destroy(GtkWidget*, gpointer data) {
    // The target holds the application weakly, so a window destroyed after the core is gone does
    // nothing.
    auto* target = static_cast<WindowTarget*>(data);
    if (auto app = target->app.lock())
        app->window_destroyed(target->label);
}

void on_realize(GtkWidget* widget, gpointer) {
    // GDK_FUNC_ALL with other flags means "all but these".
    if (GdkWindow* g = gtk_widget_get_window(widget))
        gdk_window_set_functions(g, GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
}

void set_icon(GtkWindow* window, const Image& icon) {
    // Anything but a non-empty image with exactly four bytes per pixel is ignored; 16 by 16 needs
    // 1024 bytes.
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() != std::size_t(icon.width) * icon.height * 4)
        return;
    Owned<GBytes> bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
    // Eight bits per channel with alpha and a row stride of width times four, matching the size
    // check above.
    Owned<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(
        bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
    gtk_window_set_icon(window, pixbuf.get());
}

class Backend final : public detail::Backend {
public:
    explicit Backend(Owned<GTlsCertificate> extra_ca)
        : loop_(g_main_loop_new(nullptr, FALSE)), extra_ca_(std::move(extra_ca)) {}

    void post_to_main(std::function<void()> fn) override { gtk::post_to_main(std::move(fn)); }
    void post_after_input(std::function<void()> fn) override {
        // GLib runs nothing of a lower priority than the windows' events while events wait.
        g_idle_add_full(GDK_PRIORITY_EVENTS + 1, run_once, new Boxed(std::move(fn)), release);
    }

    void post_after(std::chrono::milliseconds delay, std::function<void()> fn) override {
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_once,
                           new Boxed(std::move(fn)), release);
    }

    void run_loop() override { g_main_loop_run(loop_.get()); }

    void quit_loop() override {
        if (g_main_loop_is_running(loop_.get()))
            g_main_loop_quit(loop_.get());
    }

    lib::Result<std::unique_ptr<detail::NativeWindow>>
    create_window(const std::shared_ptr<detail::AppCore>& app, detail::WindowCore& owner) override {
        // Made with the first web view: it reads the application's configuration.
        if (!web_context_)
            web_context_ = make_web_context(*app);
        // Like the web context, the network watch is made once and shared by later windows.
        if (!network_)
            network_ = std::make_unique<NetworkWatch>(app);
        auto made = std::make_unique<WebWindow>(owner);
        const WindowConfig& c = owner.config;

        GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        made->window = window;
        gtk_window_set_title(window, c.title.c_str());
        gtk_window_set_decorated(window, c.decorations);
        gtk_window_set_resizable(window, c.resizable);
        gtk_window_set_focus_on_map(window, c.focus);
        gtk_window_set_accept_focus(window, c.focusable);
        if (c.center)
            gtk_window_set_position(window, GTK_WIN_POS_CENTER);
        if (app->context.default_window_icon)
            set_icon(window, *app->context.default_window_icon);
        if (!c.maximizable)
            g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);

        WebKitWebView* view = make_web_view(app, *made, web_context_.get(), extra_ca_.get());
        made->view = view;
        const int width = static_cast<int>(c.width), height = static_cast<int>(c.height);
        if (c.resizable) {
            gtk_window_set_default_size(window, width, height);
            // Only a given minimum is set; the other side gets -1, which GTK takes as no request.
            if (c.min_width || c.min_height)
                gtk_widget_set_size_request(GTK_WIDGET(view),
                                            static_cast<int>(c.min_width.value_or(-1)),
                                            static_cast<int>(c.min_height.value_or(-1)));
        } else {
            // A window that cannot be resized takes the size of its content.
            gtk_widget_set_size_request(GTK_WIDGET(view), width, height);
        }
        made->overlay = GTK_OVERLAY(gtk_overlay_new());
        gtk_container_add(GTK_CONTAINER(made->overlay), GTK_WIDGET(view));
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(made->overlay));
        if (c.maximized) {
            gtk_window_maximize(window);
            fill_work_area_alone(window, GTK_WIDGET(view), c);
        }

        connect_owning(window, "destroy", G_CALLBACK(on_destroy),
                       std::make_unique<WindowTarget>(app, owner.label));
        // Only the view and overlay are shown here; the toplevel itself is not.
        gtk_widget_show(GTK_WIDGET(view));
        gtk_widget_show(GTK_WIDGET(made->overlay));
        return std::unique_ptr<detail::NativeWindow>(std::move(made));
    }

private:
    Owned<GMainLoop> loop_;
    Owned<GTlsCertificate> extra_ca_;
    Owned<WebKitWebContext> web_context_;
    std::unique_ptr<NetworkWatch> network_;
};

} // namespace

} // namespace tela::gtk

// The module's entry (backend.hpp).
extern "C" __attribute__((visibility("default"))) void
tela_backend_entry(const tela::detail::BackendSettings& settings, tela::detail::MadeBackend& made) {
    // Fails the build if the entry's signature drifts from the BackendEntry type the loader
    // expects.
    static_assert(std::is_same_v<decltype(tela_backend_entry), tela::detail::BackendEntry>);
    // The windows' class is the identifier, which the program's menu and desktop shortcuts name
    // as theirs, so that the desktop shows the windows under those shortcuts.
    if (!settings.identifier.empty())
        g_set_prgname(settings.identifier.c_str());
    // The program's arguments are its own (a deep link, a shortcut's words): GTK reads none.
    if (!gtk_init_check(nullptr, nullptr)) {
        // Without a display the entry reports the DISPLAY value and no_display, and makes no
        // backend.
        const char* display = g_getenv("DISPLAY");
        made.error = std::string("failed to initialise GTK: cannot open display ") +
                     (display ? display : "(unset)");
        made.no_display = true;
        return;
    }
    if (!settings.identifier.empty())
        gdk_set_program_class(settings.identifier.c_str());

    tela::gtk::Owned<GTlsCertificate> extra_ca;
    if (settings.extra_ca) {
        tela::gtk::Owned<GError> error;
        // A length of -1 tells GLib the PEM text ends at its terminating NUL.
        extra_ca.reset(g_tls_certificate_new_from_pem(settings.extra_ca->c_str(), -1, error.out()));
        if (!extra_ca) {
            // A PEM that does not parse fails the entry with an error message and no backend.
            made.error = tela::gtk::glib_error("invalid extra certificate authority", error,
                                               "unreadable PEM")
                             .message;
            return;
        }
    }
    made.backend = std::make_unique<tela::gtk::Backend>(std::move(extra_ca));
}
