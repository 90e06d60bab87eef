#include "framework/gtk/app_core.hpp"
#include "framework/navigation_rules.hpp"
#include "framework/page_scripts.hpp"
#include "lib/url.hpp"

namespace tela::detail {

namespace {

void add_script(WebKitUserContentManager* manager, const std::string& source) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    auto* window = static_cast<WindowImpl*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto url = lib::Url::parse(uri ? uri : "");
    if (!url)
        return FALSE;
    if (navigation_allowed(*url) && (!window->navigation || window->navigation(*url)))
        return FALSE; // WebKit's default decision
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Requests for a new web view (window.open, target=_blank) get none.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    auto* window = static_cast<WindowImpl*>(data);
    if (!window->kiosk_printing)
        return FALSE; // the print dialog
    webkit_print_operation_print(operation);
    return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    const char* uri = webkit_web_view_get_uri(view);
    static_cast<WindowImpl*>(data)->committed_uri = uri ? uri : "";
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* window = static_cast<WindowImpl*>(data);
    if (window->web_content_ended)
        window->web_content_ended();
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* window = static_cast<WindowImpl*>(data);
    if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
        window->press =
            Press{true, static_cast<int>(event->button), static_cast<int>(event->x_root),
                  static_cast<int>(event->y_root), event->time};
    }
    return FALSE;
}

gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->button == GDK_BUTTON_PRIMARY)
        static_cast<WindowImpl*>(data)->press.down = false;
    return FALSE;
}

struct MessageTarget {
    std::weak_ptr<AppCore> core;
    std::string label;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer data) {
    auto* target = static_cast<MessageTarget*>(data);
    auto core = target->core.lock();
    if (!core)
        return FALSE;
    WindowImpl* window = core->find_window(target->label);
    if (!window)
        return FALSE;
    return handle_page_call(core, *window, message, reply);
}

} // namespace

WebKitWebView* make_web_view(const std::shared_ptr<AppCore>& core, WindowImpl& window) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    const std::string handler(bridge_handler_name);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                           nullptr);
    const std::string signal = "script-message-with-reply-received::" + handler;
    g_signal_connect_data(
        manager, signal.c_str(), G_CALLBACK(on_script_message),
        new MessageTarget{core, window.label},
        [](gpointer p, GClosure*) { delete static_cast<MessageTarget*>(p); }, GConnectFlags(0));

    add_script(manager, bridge_script(core->bridge_key));
    if (core->context.config.app.with_global_page_api)
        add_script(manager, core->context.page_api_script ? *core->context.page_api_script
                                                          : page_api_script());
    for (const std::string& script : core->context.plugin_scripts)
        add_script(manager, script);

    auto* view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context(*core),
                                     "user-content-manager", manager, nullptr));
    g_object_unref(manager);

    if (window.config.user_agent)
        webkit_settings_set_user_agent(webkit_web_view_get_settings(view),
                                       window.config.user_agent->c_str());

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
    g_signal_connect(view, "create", G_CALLBACK(on_create), &window);
    g_signal_connect(view, "print", G_CALLBACK(on_print), &window);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &window);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     &window);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), &window);
    g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), &window);
    connect_tls_handler(*core, view);
    return view;
}

} // namespace tela::detail
