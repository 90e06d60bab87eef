#include <gtk/gtk.h>

#include "framework/gtk/web_window.hpp"
#include "framework/window_events.hpp"

namespace tela::gtk {

namespace {

constexpr char key_handler[] = "telaKey";

// The page sees every key first. WebKit hands a key press that the page did not take back to
// the window, which then sees it once more; but it keeps the arrow keys, which scroll, so the
// page's arrow presses that no script prevented come from a script of the framework's own world.
constexpr char arrow_script[] = R"js(addEventListener("keydown", (e) => {
  if (e.key !== "ArrowLeft" && e.key !== "ArrowRight") return;
  setTimeout(() => {
    if (!e.defaultPrevented)
      webkit.messageHandlers.telaKey.postMessage(
          [e.key, e.ctrlKey, e.shiftKey, e.altKey, e.metaKey]);
  });
});)js";

Key key_of(guint keyval) {
    switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_F5:
        return Key::F5;
    case GDK_KEY_r:
        return Key::R;
    case GDK_KEY_p:
        return Key::P;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return Key::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return Key::Right;
    case GDK_KEY_plus:
    case GDK_KEY_equal: // plus without Shift on many keyboards
    case GDK_KEY_KP_Add:
        return Key::Plus;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
        return Key::Minus;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
        return Key::Zero;
    default:
        return Key::Other;
    }
}

bool is_arrow(Key key) {
    return key == Key::Left || key == Key::Right;
}

// Connected after the window's own handling, which has offered the key to the web view.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    std::shared_ptr<detail::AppCore> app;
    detail::WindowCore* window = static_cast<WindowTarget*>(data)->find(app);
    if (!window)
        return FALSE;
    KeyPress press;
    press.key = key_of(event->keyval);
    press.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    press.shift = (event->state & GDK_SHIFT_MASK) != 0;
    press.alt = (event->state & GDK_MOD1_MASK) != 0;
    press.other_modifier = (event->state & (GDK_MOD4_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK)) != 0;
    // The page's arrows come from its script; the window's own only while a notice stands.
    if (is_arrow(press.key) && !window->native->notice_shown())
        return FALSE;
    return detail::key_pressed(*window, press);
}

bool flag(JSCValue* array, guint index) {
    Owned<JSCValue> value(jsc_value_object_get_property_at_index(array, index));
    return value && jsc_value_to_boolean(value.get());
}

void on_page_key(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    std::shared_ptr<detail::AppCore> app;
    detail::WindowCore* window = static_cast<WindowTarget*>(data)->find(app);
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!window || !jsc_value_is_array(message))
        return;
    Owned<JSCValue> name(jsc_value_object_get_property_at_index(message, 0));
    Owned<char> text(name ? jsc_value_to_string(name.get()) : nullptr);
    KeyPress press;
    const std::string key = text ? text.get() : "";
    press.key = key == "ArrowLeft" ? Key::Left : key == "ArrowRight" ? Key::Right : Key::Other;
    press.ctrl = flag(message, 1);
    press.shift = flag(message, 2);
    press.alt = flag(message, 3);
    press.other_modifier = flag(message, 4);
    if (is_arrow(press.key))
        detail::key_pressed(*window, press);
}

} // namespace

void connect_keys(const std::shared_ptr<detail::AppCore>& app, WebWindow& window,
                  WebKitUserContentManager* manager) {
    connect_owning(window.window, "key-press-event", G_CALLBACK(on_key_press),
                   std::make_unique<WindowTarget>(app, window.owner.label), G_CONNECT_AFTER);
    const std::string signal = std::string("script-message-received::") + key_handler;
    connect_owning(manager, signal.c_str(), G_CALLBACK(on_page_key),
                   std::make_unique<WindowTarget>(app, window.owner.label));
    webkit_user_content_manager_register_script_message_handler_in_world(manager, key_handler,
                                                                         own_world);
    Owned<WebKitUserScript> script(webkit_user_script_new_for_world(
        arrow_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, own_world, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
}

} // namespace tela::gtk
