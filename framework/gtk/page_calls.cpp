/*
 * Handles a script message from the page by first checking it is an object carrying the app's
 * bridge key, a command name and the page's url. It then builds an Invoke with the parsed args and
 * a responder that answers the page on the main thread. Next it admits the call by the page's
 * origin and routes it to a builtin or plugin command, or to the app's handler. Reply and context
 * refs sit behind a shared_ptr whose deleter posts their release to the main thread, so responders
 * may be copied and fired from any thread.
 */
#include "framework/admission.hpp"
#include "framework/gtk/app_core.hpp"

namespace tela::detail {

namespace {

// Gives nullopt for a missing or non-string property; the fetched value is unreffed on every path,
// after the text is copied out.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    std::optional<std::string> out;
    if (value && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        out = text;
        g_free(text);
    }
    if (value)
        g_object_unref(value);
    return out;
}

// Parses with exceptions off, so undefined, unserializable or malformed values all become an empty
// object rather than throwing.
lib::Json json_property(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    lib::Json out = lib::Json::object();
    if (value && !jsc_value_is_undefined(value)) {
        char* text = jsc_value_to_json(value, 0);
        if (text)
            out = lib::Json::parse(text, nullptr, false);
        if (out.is_discarded())
            out = lib::Json::object();
        g_free(text);
    }
    if (value)
        g_object_unref(value);
    return out;
}

// The page's pending reply; it lives on the main thread, where WebKit wants it used and freed.
struct Reply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
};

// Takes its own refs so both outlive the handler; the deleter may run on any thread and only posts
// the unrefs and delete.
std::shared_ptr<Reply> hold_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
    auto* r = new Reply{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))};
    return std::shared_ptr<Reply>(r, [](Reply* r) {
        post_to_main([r] {
            webkit_script_message_reply_unref(r->reply);
            g_object_unref(r->context);
            delete r;
        });
    });
}

// The answer travels as JSON text holding {"ok": value} or {"err": value}, which the bridge
// unwraps, so that an error value reaches the page exactly as given.
std::string envelope(bool ok, const std::string& json) {
    // For ok with json "[1]" this gives {"ok":[1]}; json is spliced in as is, so it must already
    // be JSON text.
    return std::string(ok ? "{\"ok\":" : "{\"err\":") + json + "}";
}

Responder make_responder(const std::shared_ptr<Reply>& reply) {
    return Responder([reply](bool ok, std::string json) {
        // The envelope is built on the calling thread; only the JSC and WebKit calls run on the
        // main thread.
        post_to_main([reply, text = envelope(ok, json)] {
            JSCValue* answer = jsc_value_new_string(reply->context, text.c_str());
            webkit_script_message_reply_return_value(reply->reply, answer);
            g_object_unref(answer);
        });
    });
}

} // namespace

// Returns false only for messages that are not the bridge's; once accepted it returns true and the
// page always gets an answer, even a refusal.
bool handle_page_call(const std::shared_ptr<AppCore>& core, WindowImpl& window, JSCValue* message,
                      WebKitScriptMessageReply* reply) {
    if (!jsc_value_is_object(message))
        return false;
    auto key = string_property(message, "key");
    auto name = string_property(message, "name");
    auto url = string_property(message, "url");
    if (!key || *key != core->bridge_key || !name || !url)
        return false;

    Invoke call{
        .name = *name,
        .args = json_property(message, "args"),
        .window_label = window.label,
        .webview_label = window.label, // one web view per window, with the window's label
        .app = App(core),
        .responder = make_responder(hold_reply(reply, jsc_value_get_context(message))),
    };
    // Admission weighs the url the page sends against the URI the window committed.
    const PageOrigin origin = classify_page(*url, window.committed_uri);
    auto route =
        admit(core->context.authority, call.name, call.window_label, call.webview_label, origin);
    if (!route) {
        call.responder.reject(route.error().message);
        return true;
    }
    bool handled = false;
    // Builtins go first, then each plugin of the routed name in turn until one handles it.
    if (route->kind == CommandRoute::Kind::Plugin) {
        handled = builtin_command(core, window, route->plugin, route->command, call);
        for (auto it = core->plugins.begin(); !handled && it != core->plugins.end(); ++it)
            if ((*it)->name() == route->plugin)
                handled = (*it)->command(route->command, call);
    } else if (core->handler) {
        handled = core->handler(call);
    }
    // Covers an unhandled plugin command and a handler-less or declining handler alike.
    if (!handled)
        call.responder.reject(not_found_message(call.name));
    return true;
}

} // namespace tela::detail
