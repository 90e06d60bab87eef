/*
 * Each call forwards to the GtkWindow or the WebKitWebView this object holds, and reads turn null
 * strings from GTK and WebKit into empty ones. Loads the window starts itself (navigate, both
 * reloads, the history moves) are first reported to the owning core through navigation_asked, and
 * only then handed to the engine. The destructor disconnects the handlers that carry this object
 * as their data, so no signal reaches it once it is gone.
 */
#include "framework/gtk/web_window.hpp"
#include "framework/window_events.hpp"

namespace tela::gtk {

// Handlers on the web view and on the notice button that carry this object as their data are all
// disconnected, so none can run on a destroyed window; a widget not yet made (null, such as a
// button before any notice) is skipped.
WebWindow::~WebWindow() {
    for (gpointer widget : {static_cast<gpointer>(view), static_cast<gpointer>(notice.button)})
        if (widget)
            g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                 nullptr, this);
}

void WebWindow::show() {
    gtk_widget_show(GTK_WIDGET(window));
}

void WebWindow::unminimize() {
    gtk_window_deiconify(window);
}

void WebWindow::focus() {
    gtk_window_present(window);
}

void WebWindow::minimize() {
    gtk_window_iconify(window);
}

void WebWindow::maximize() {
    gtk_window_maximize(window);
}

void WebWindow::unmaximize() {
    gtk_window_unmaximize(window);
}

void WebWindow::close() {
    gtk_window_close(window);
}

void WebWindow::destroy() {
    gtk_widget_destroy(GTK_WIDGET(window));
}

void WebWindow::start_drag() {
    // Only while the button that began it is still down; a move without one never ends.
    if (press.down)
        gtk_window_begin_move_drag(window, press.button, press.root_x, press.root_y, press.time);
}

// The token becomes the window's startup-notification id in GTK.
void WebWindow::set_activation_token(const std::string& token) {
    gtk_window_set_startup_id(window, token.c_str());
}

// The window's own loads, which no frame of its page can ask for: what they load may replace the
// page.
void WebWindow::navigate(const std::string& url) {
    // The core hears of the load before it starts, with the URL as it was asked for rather than
    // the one the engine settles on.
    detail::navigation_asked(owner, url);
    webkit_web_view_load_uri(view, url.c_str());
}

void WebWindow::reload() {
    // The URL reported is the one shown now, empty when the view has none.
    detail::navigation_asked(owner, this->url());
    webkit_web_view_reload(view);
}

void WebWindow::reload_bypassing_cache() {
    detail::navigation_asked(owner, this->url());
    webkit_web_view_reload_bypass_cache(view);
}

namespace {

// Goes to `item` of the history, if there is one.
void go_to(WebWindow& window, WebKitBackForwardListItem* item) {
    if (!item)
        return;
    const char* uri = webkit_back_forward_list_item_get_uri(item);
    // A history item with no URI is reported as an empty URL.
    detail::navigation_asked(window.owner, uri ? uri : "");
    webkit_web_view_go_to_back_forward_list_item(window.view, item);
}

} // namespace

void WebWindow::go_back() {
    // At the ends of the history the item is null, and go_to then does nothing.
    go_to(*this,
          webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view)));
}

void WebWindow::go_forward() {
    go_to(*this,
          webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view)));
}

// With a length of -1 the engine reads the script up to its terminating NUL; no callback is given,
// so the result and any error are dropped.
void WebWindow::print() {
    // The untouched window.print() of the framework's own world: the engine's print request,
    // which the window answers as it answers the page's (with or without a dialog).
    webkit_web_view_evaluate_javascript(view, "print()", -1, own_world, nullptr, nullptr, nullptr,
                                        nullptr);
}

double WebWindow::zoom() const {
    return webkit_web_view_get_zoom_level(view);
}

void WebWindow::set_zoom(double factor) {
    webkit_web_view_set_zoom_level(view, factor);
}

// A null world runs the script in the page's own world; the exact byte length is passed, so the
// script need not end at a NUL. Results and errors are dropped.
void WebWindow::eval(const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::string WebWindow::title() const {
    const char* t = gtk_window_get_title(window);
    return t ? t : "";
}

bool WebWindow::is_maximized() const {
    return gtk_window_is_maximized(window) != 0;
}

bool WebWindow::is_visible() const {
    return gtk_widget_get_visible(GTK_WIDGET(window)) != 0;
}

bool WebWindow::is_decorated() const {
    return gtk_window_get_decorated(window) != 0;
}

bool WebWindow::is_resizable() const {
    return gtk_window_get_resizable(window) != 0;
}

// The web view's allocation, so the window's title bar and borders are not counted.
Size WebWindow::inner_size() const {
    GtkWidget* widget = GTK_WIDGET(view);
    return Size{static_cast<double>(gtk_widget_get_allocated_width(widget)),
                static_cast<double>(gtk_widget_get_allocated_height(widget))};
}

// A window not yet realized has no GdkWindow and reports a default-constructed Position; otherwise
// the origin is that of the frame in root coordinates.
Position WebWindow::outer_position() const {
    Position p;
    if (GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(window)))
        gdk_window_get_root_origin(g, &p.x, &p.y);
    return p;
}

std::string WebWindow::user_agent() const {
    const char* ua = webkit_settings_get_user_agent(webkit_web_view_get_settings(view));
    return ua ? ua : "";
}

std::string WebWindow::url() const {
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

} // namespace tela::gtk
