/*
 * Builds the WebKit web view for one window and wires its signals to that window's core. Scripts
 * are injected at document start, the dialog marks into every frame and the document scripts into
 * the top frame only, and page messages return through a reply-capable message handler that finds
 * the window by label. Navigations and main-frame responses are checked against WindowCore rules,
 * new web views are refused, kiosk mode prints without a dialog, primary presses are recorded, and
 * TLS failures are retried when the certificate chains to the extra authority. Signal handlers get
 * a pointer to the WebWindow, which must outlive the view.
 */
#include "framework/dialog_marks.hpp"
#include "framework/gtk/web_window.hpp"
#include "framework/page_scripts.hpp"
#include "framework/window_events.hpp"

namespace tela::gtk {

namespace {

// Defaults to the top frame only; the script runs at document start, before the page's own
// scripts.
void add_script(WebKitUserContentManager* manager, const std::string& source,
                WebKitUserContentInjectedFrames frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME) {
    Owned<WebKitUserScript> script(webkit_user_script_new(
        source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
}

// A navigation of the page or of any frame in it, before its request: the engine tells neither
// which frame asked for it nor which one it is for.
bool navigation_allowed(detail::WindowCore& window, WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(decision);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A request with no URI is judged as the empty string.
    const std::string_view url = uri ? uri : "";
    if (!window.allows_navigation(url))
        return false;
    // Only user-gesture navigations reach navigation_asked, and only after they have been allowed.
    if (webkit_navigation_action_is_user_gesture(action))
        detail::navigation_asked(window, url);
    return true;
}

// Returns an empty string when there are no headers or the header is absent, so page_response
// never receives null.
const char* header(WebKitURIRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    return value ? value : "";
}

// A response: the first moment the engine tells a load of the page from a frame's. By then it has
// run the page's beforeunload handlers and stopped the page's requests under way, as for any load
// that ends without a page; the page itself stays as it was.
bool response_allowed(detail::WindowCore& window, WebKitResponsePolicyDecision* decision) {
    // Subresources and frame loads pass unchecked; only the top frame's main document is judged.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision))
        return true;
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    const char* uri = webkit_uri_request_get_uri(request);
    return detail::page_response(window, uri ? uri : "", header(request, "Referer"),
                                 header(request, "Sec-Fetch-Site"));
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    auto* window = static_cast<WebWindow*>(data);
    bool allowed = false;
    // Returning FALSE lets WebKit apply its default decision; a refusal ignores the decision and
    // returns TRUE so nothing else decides it.
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        allowed = navigation_allowed(window->owner, WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        break;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        allowed = response_allowed(window->owner, WEBKIT_RESPONSE_POLICY_DECISION(decision));
        break;
    default: // a new window: none
        break;
    }
    if (allowed)
        return FALSE; // WebKit's default decision
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Requests for a new web view (window.open, target=_blank) get none.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

// Outside kiosk mode FALSE lets WebKit show its dialog; in kiosk mode the operation prints at once
// with its current settings.
gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    auto* window = static_cast<WebWindow*>(data);
    if (!window->owner.kiosk_printing)
        return FALSE; // the print dialog
    webkit_print_operation_print(operation);
    return TRUE;
}

// The callback is optional; without one an ended web process is ignored here.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto& owner = static_cast<WebWindow*>(data)->owner;
    if (owner.web_content_ended)
        owner.web_content_ended();
}

// Records only a single primary press with its root coordinates and time; a double-press event
// leaves the record as it was. FALSE passes the event on, so the page still sees the click.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* window = static_cast<WebWindow*>(data);
    if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
        window->press =
            Press{true, static_cast<int>(event->button), static_cast<int>(event->x_root),
                  static_cast<int>(event->y_root), event->time};
    }
    return FALSE;
}

// Any primary release clears down but keeps the rest of the record.
gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->button == GDK_BUTTON_PRIMARY)
        static_cast<WebWindow*>(data)->press.down = false;
    return FALSE;
}

// Accepts a server certificate that chains to the extra authority (and names the host), then
// loads the page again; anything else keeps WebKit's refusal.
gboolean on_tls_errors(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* certificate,
                       GTlsCertificateFlags, gpointer data) {
    // The certificate must verify against the extra authority for the failing host and port; the
    // port falls back to 443 when the URI gives none, and any verification flag refuses.
    auto* extra_ca = static_cast<GTlsCertificate*>(data);
    Owned<GUri> uri(g_uri_parse(failing_uri, G_URI_FLAGS_NONE, nullptr));
    if (!uri)
        return FALSE;
    const char* host = g_uri_get_host(uri.get());
    if (!host)
        return FALSE;
    const int port = g_uri_get_port(uri.get());
    Owned<GSocketConnectable> identity(g_network_address_new(host, port > 0 ? port : 443));
    if (g_tls_certificate_verify(certificate, identity.get(), extra_ca) != 0)
        return FALSE;
    // Allowing the certificate for this host and reloading the failing URI lets the retry load;
    // TRUE tells WebKit the error is handled.
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view),
                                                      certificate, host);
    webkit_web_view_load_uri(view, failing_uri);
    return TRUE;
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer data) {
    std::shared_ptr<detail::AppCore> app;
    // find() resolves the window when the message arrives and fills app; when the window is gone
    // it returns null and the message is left unhandled.
    detail::WindowCore* window = static_cast<WindowTarget*>(data)->find(app);
    if (!window)
        return FALSE;
    return page_message(app, *window, message, reply);
}

} // namespace

WebKitWebView* make_web_view(const std::shared_ptr<detail::AppCore>& app, WebWindow& window,
                             WebKitWebContext* context, GTlsCertificate* extra_ca) {
    Owned<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    const std::string handler(bridge_handler_name);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager.get(), handler.c_str(), nullptr);
    const std::string signal = "script-message-with-reply-received::" + handler;
    // The detailed signal delivers only messages sent to this handler name; the WindowTarget, made
    // from the app and the window's label, goes to connect_owning as a unique_ptr.
    connect_owning(manager.get(), signal.c_str(), G_CALLBACK(on_script_message),
                   std::make_unique<WindowTarget>(app, window.owner.label));
    add_script(manager.get(), dialog_marks_script(app->dialog_marks),
               WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    for (const std::string& script : app->document_scripts())
        add_script(manager.get(), script);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", manager.get(), nullptr));
    // Without a configured user agent the engine's default stays.
    if (window.owner.config.user_agent)
        webkit_settings_set_user_agent(webkit_web_view_get_settings(view),
                                       window.owner.config.user_agent->c_str());

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
    g_signal_connect(view, "create", G_CALLBACK(on_create), &window);
    g_signal_connect(view, "print", G_CALLBACK(on_print), &window);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     &window);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), &window);
    g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), &window);
    // The TLS retry is connected only when an extra authority was given; the handler holds it as a
    // raw pointer, so it must outlive the view.
    if (extra_ca)
        g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), extra_ca);
    // Stored before the connect_* helpers, which are given the window rather than the view.
    window.view = view;
    connect_loads(app, window);
    connect_keys(app, window, manager.get());
    connect_dialogs(app, window);
    connect_drops(window);
    return view;
}

} // namespace tela::gtk
