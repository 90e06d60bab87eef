/*
 * Turns WebKit's load progress and failures, and the system's network changes, into the core's
 * window and app events. Each view handler gets its own WindowTarget, finds the window through it,
 * and drops the event when the window is gone. load_error names an engine error by its GError
 * domain and code. NetworkWatch keeps its monitor connection for its own lifetime and reaches the
 * app only through a weak pointer.
 */
#include "framework/gtk/web_window.hpp"
#include "framework/window_events.hpp"

namespace tela::gtk {

namespace {

// The engine's error, named; which of them the window shows is the core's to say.
LoadError load_error(const GError* error) {
    // Domains are checked in turn. A code not listed within a matched domain takes that domain's
    // default.
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return LoadError::Cancelled;
        case WEBKIT_NETWORK_ERROR_TRANSPORT:
            return LoadError::OtherNetwork;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return LoadError::CannotShow;
        default:
            return LoadError::Other;
        }
    }
    if (error->domain == WEBKIT_POLICY_ERROR) {
        switch (error->code) {
        case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE:
            return LoadError::Refused;
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE:
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI:
        case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT:
            return LoadError::CannotShow;
        default:
            return LoadError::Other;
        }
    }
    // Every TLS error is TlsRefused and every resolver error is HostNotFound, whatever its code.
    if (error->domain == G_TLS_ERROR)
        return LoadError::TlsRefused;
    if (error->domain == G_RESOLVER_ERROR)
        return LoadError::HostNotFound;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
            return LoadError::ConnectionRefused;
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_NOT_CONNECTED:
            return LoadError::ConnectionLost;
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return LoadError::NetworkUnreachable;
        case G_IO_ERROR_TIMED_OUT:
            return LoadError::TimedOut;
        // Loads the engine cancels on purpose come as its own network error (above); this is
        // its network layer giving up, as it does at times for a certificate it refused.
        case G_IO_ERROR_CANCELLED:
            return LoadError::Abandoned;
        default:
            return LoadError::OtherNetwork;
        }
    }
    // Any domain not named above.
    return LoadError::Other;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    std::shared_ptr<detail::AppCore> app;
    detail::WindowCore* window = static_cast<WindowTarget*>(data)->find(app);
    if (!window)
        return;
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        detail::load_changed(*window, detail::LoadEvent::Started);
        break;
    case WEBKIT_LOAD_COMMITTED: {
        const char* uri = webkit_web_view_get_uri(view);
        // Set before load_changed runs, so the core already sees the new address there; a null URI
        // becomes empty.
        window->committed_url = uri ? uri : "";
        detail::load_changed(*window, detail::LoadEvent::Committed);
        break;
    }
    case WEBKIT_LOAD_FINISHED:
        detail::load_changed(*window, detail::LoadEvent::Finished);
        break;
    // Any other load event, such as a redirect, is ignored.
    default:
        break;
    }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                        gpointer data) {
    std::shared_ptr<detail::AppCore> app;
    if (detail::WindowCore* window = static_cast<WindowTarget*>(data)->find(app))
        detail::load_failed(*app, *window, failing_uri ? failing_uri : "", load_error(error));
    return TRUE; // never the engine's own error page
}

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
    // The weak pointer keeps the connection from holding the app alive. Once the app is gone, lock
    // gives null and the change is dropped.
    if (auto app = static_cast<std::weak_ptr<detail::AppCore>*>(data)->lock())
        detail::network_changed(*app, available != 0);
}

} // namespace

void connect_loads(const std::shared_ptr<detail::AppCore>& app, WebWindow& window) {
    // Each connection owns a separate WindowTarget, deleted when that connection goes.
    connect_owning(window.view, "load-changed", G_CALLBACK(on_load_changed),
                   std::make_unique<WindowTarget>(app, window.owner.label));
    connect_owning(window.view, "load-failed", G_CALLBACK(on_load_failed),
                   std::make_unique<WindowTarget>(app, window.owner.label));
}

NetworkWatch::NetworkWatch(const std::shared_ptr<detail::AppCore>& app)
    : monitor_(g_network_monitor_get_default()) {
    handler_ = connect_owning(monitor_, "network-changed", G_CALLBACK(on_network_changed),
                              std::make_unique<std::weak_ptr<detail::AppCore>>(app));
}

NetworkWatch::~NetworkWatch() {
    // Disconnecting runs connect_owning's release, deleting the weak pointer; after this no change
    // reaches the app.
    g_signal_handler_disconnect(monitor_, handler_);
}

} // namespace tela::gtk
