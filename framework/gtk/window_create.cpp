/*
 * create_window builds a GtkWindow and its web view from a WindowConfig, registers the WindowImpl
 * in the core's map under its label, then starts the load and shows the window. GTK's destroy
 * signal runs on_destroy, which unregisters the window and asks the application to end once none
 * are left. The windows map is touched on the main thread, while the label set is also guarded by
 * labels_lock. Registration comes before the first load and show, so signals raised by them find
 * the window.
 */
#include "framework/browser_args.hpp"
#include "framework/gtk/app_core.hpp"
#include "lib/url.hpp"

namespace tela::detail {

namespace {

// One is allocated per window and owned by its destroy connection, which deletes it when
// disconnected; the weak_ptr makes a destroy that arrives after the core is gone do nothing.
struct WindowTarget {
    std::weak_ptr<AppCore> core;
    std::string label;
};

// The window is gone: its handlers go with it, and the last one ends the application.
void on_destroy(GtkWidget*, gpointer data) {
    auto* target = static_cast<WindowTarget*>(data);
    auto core = target->core.lock();
    if (!core)
        return;
    auto it = core->windows.find(target->label);
    if (it == core->windows.end())
        return;
    WindowImpl* impl = it->second.get();
    // Handlers with the WindowImpl as their data are removed before the erase below frees it.
    g_signal_handlers_disconnect_matched(impl->view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         impl);
    if (impl->notice) {
        // The web view was out of the window, kept alive by the notice: it goes now.
        gtk_widget_destroy(GTK_WIDGET(impl->view));
        g_object_unref(impl->view);
    }
    core->windows.erase(it);
    {
        // The label set is also read from other threads, hence the lock.
        std::lock_guard lock(core->labels_lock);
        core->labels.erase(target->label);
    }
    // The last window has closed, so the application is asked to end.
    if (core->windows.empty())
        request_end(core, 0, false);
}

void on_realize(GtkWidget* widget, gpointer) {
    // GDK_FUNC_ALL with other flags means "all but these".
    if (GdkWindow* g = gtk_widget_get_window(widget))
        gdk_window_set_functions(g, GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
}

void set_icon(GtkWindow* window, const Image& icon) {
    // Any picture whose buffer does not match its size exactly is ignored; for 16 by 16 pixels
    // that is 16 * 16 * 4 = 1024 bytes.
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() != std::size_t(icon.width) * icon.height * 4)
        return;
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    // Eight-bit RGBA with alpha, rows packed at width * 4 bytes; the window keeps its own
    // reference to the pixbuf, so both local references are dropped at once.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
}

lib::Result<std::string> start_url(const WindowContent& content) {
    if (content.kind == WindowContent::Kind::External) {
        auto url = lib::Url::parse(content.value);
        if (!url)
            return lib::error("invalid window URL " + content.value + ": " + url.error().message);
        return url->href();
    }
    std::string_view path = content.value;
    if (path.starts_with('/'))
        path.remove_prefix(1);
    return "tela://localhost/" + std::string(path);
}

} // namespace

lib::Result<Window> create_window(const std::shared_ptr<AppCore>& core, WindowConfig config,
                                  NavigationHandler navigation,
                                  WebContentEndedHandler web_content_ended) {
    if (!core->on_main_thread())
        return lib::error("windows are made on the main thread");
    // A duplicate label is refused before anything is made.
    if (core->find_window(config.label))
        return lib::error("a window with the label \"" + config.label + "\" already exists");
    auto url = start_url(config.url);
    if (!url)
        return url.error();

    auto impl = std::make_unique<WindowImpl>();
    impl->label = config.label;
    impl->browser_args = effective_browser_args(config.additional_browser_args);
    // Kiosk printing is derived from the effective arguments, not from the extra ones alone.
    impl->kiosk_printing = wants_kiosk_printing(impl->browser_args);
    impl->navigation = std::move(navigation);
    impl->web_content_ended = std::move(web_content_ended);
    // The config is moved only after the label was copied; `c` refers to the heap copy, whose
    // address stays the same when the unique_ptr moves into the map.
    impl->config = std::move(config);
    const WindowConfig& c = impl->config;

    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    impl->window = window;
    gtk_window_set_title(window, c.title.c_str());
    gtk_window_set_decorated(window, c.decorations);
    gtk_window_set_resizable(window, c.resizable);
    gtk_window_set_focus_on_map(window, c.focus);
    gtk_window_set_accept_focus(window, c.focusable);
    if (c.center)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (core->context.default_window_icon)
        set_icon(window, *core->context.default_window_icon);
    if (!c.maximizable)
        g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);

    WebKitWebView* view = make_web_view(core, *impl);
    impl->view = view;
    // Sizes are truncated to whole pixels: 800.7 becomes 800.
    const int width = static_cast<int>(c.width), height = static_cast<int>(c.height);
    if (c.resizable) {
        gtk_window_set_default_size(window, width, height);
        if (c.min_width || c.min_height)
            gtk_widget_set_size_request(GTK_WIDGET(view),
                                        static_cast<int>(c.min_width.value_or(-1)),
                                        static_cast<int>(c.min_height.value_or(-1)));
    } else {
        // A window that cannot be resized takes the size of its content.
        gtk_widget_set_size_request(GTK_WIDGET(view), width, height);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    if (c.maximized)
        gtk_window_maximize(window);

    g_signal_connect_data(
        window, "destroy", G_CALLBACK(on_destroy), new WindowTarget{core, impl->label},
        [](gpointer p, GClosure*) { delete static_cast<WindowTarget*>(p); }, GConnectFlags(0));
    const std::string label = impl->label;
    // `impl` is empty after this move, which is why the label was copied first.
    core->windows.emplace(label, std::move(impl));
    {
        std::lock_guard lock(core->labels_lock);
        core->labels.insert(label);
    }

    // The load starts only once the window is registered; the view is always shown, the window
    // only when the configuration asks.
    webkit_web_view_load_uri(view, url->c_str());
    gtk_widget_show(GTK_WIDGET(view));
    if (c.visible)
        gtk_widget_show(GTK_WIDGET(window));
    return Window(core, label);
}

} // namespace tela::detail
