#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

namespace {

std::optional<std::string> string_property(JSCValue* object, const char* name) {
    Owned<JSCValue> value(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get()))
        return std::nullopt;
    Owned<char> text(jsc_value_to_string(value.get()));
    return std::string(text.get());
}

lib::Json json_property(JSCValue* object, const char* name) {
    Owned<JSCValue> value(jsc_value_object_get_property(object, name));
    lib::Json out = lib::Json::object();
    if (value && !jsc_value_is_undefined(value.get())) {
        Owned<char> text(jsc_value_to_json(value.get(), 0));
        if (text)
            out = lib::Json::parse(text.get(), nullptr, false);
        if (out.is_discarded())
            out = lib::Json::object();
    }
    return out;
}

// The page's pending reply; it lives on the main thread, where WebKit wants it used and freed.
struct Reply {
    Owned<JSCContext> context;
    Owned<WebKitScriptMessageReply> reply; // let go first
};

std::shared_ptr<Reply> hold_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
    auto* r = new Reply{Owned<JSCContext>(JSC_CONTEXT(g_object_ref(context))),
                        Owned<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply))};
    return std::shared_ptr<Reply>(r, [](Reply* r) { post_to_main([r] { delete r; }); });
}

// The answer travels as JSON text holding {"ok": value} or {"err": value}, which the bridge
// unwraps, so that an error value reaches the page exactly as given.
std::string envelope(bool ok, const std::string& json) {
    return std::string(ok ? "{\"ok\":" : "{\"err\":") + json + "}";
}

Responder make_responder(const std::shared_ptr<Reply>& reply) {
    return Responder([reply](bool ok, std::string json) {
        post_to_main([reply, text = envelope(ok, json)] {
            Owned<JSCValue> answer(jsc_value_new_string(reply->context.get(), text.c_str()));
            webkit_script_message_reply_return_value(reply->reply.get(), answer.get());
        });
    });
}

} // namespace

bool page_message(const std::shared_ptr<detail::AppCore>& app, detail::WindowCore& window,
                  JSCValue* message, WebKitScriptMessageReply* reply) {
    if (!jsc_value_is_object(message))
        return false;
    auto key = string_property(message, "key");
    auto name = string_property(message, "name");
    auto url = string_property(message, "url");
    if (!key || !app->hears(*key) || !name || !url)
        return false;
    app->page_call(window, *name, json_property(message, "args"), *url,
                   make_responder(hold_reply(reply, jsc_value_get_context(message))));
    return true;
}

} // namespace tela::gtk
