#include <gtk/gtk.h>

#include "framework/dialogs.hpp"
#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

template <> struct Release<WebKitScriptDialog> {
    void operator()(WebKitScriptDialog* dialog) const { webkit_script_dialog_unref(dialog); }
};

namespace {

// The page waits for its dialog while the window's loop runs on: the answer goes back when the
// dialog ends, however it ends (a button, Escape, its window gone).
struct Open {
    Owned<WebKitScriptDialog> script;
    GtkEntry* entry = nullptr;
};

DialogKind kind_of(WebKitScriptDialog* script) {
    switch (webkit_script_dialog_get_dialog_type(script)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        return DialogKind::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        return DialogKind::Prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        return DialogKind::LeavePage;
    default:
        return DialogKind::Alert;
    }
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* open = static_cast<Open*>(data);
    WebKitScriptDialog* script = open->script.get();
    const bool accepted = response == GTK_RESPONSE_OK;
    switch (webkit_script_dialog_get_dialog_type(script)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(script, accepted);
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        if (accepted)
            webkit_script_dialog_prompt_set_text(script, gtk_entry_get_text(open->entry));
        break;
    default:
        break;
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget*, gpointer data) {
    webkit_script_dialog_close(static_cast<Open*>(data)->script.get());
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* script, gpointer data) {
    auto* window = static_cast<WebWindow*>(data);
    const DialogKind kind = kind_of(script);
    const char* message = webkit_script_dialog_get_message(script);
    const char* default_text =
        kind == DialogKind::Prompt ? webkit_script_dialog_prompt_get_default_text(script) : "";
    const DialogContent content = dialog_content(kind, window->title(), message ? message : "",
                                                 default_text ? default_text : "");

    GtkWidget* dialog = gtk_message_dialog_new(
        window->window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", content.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), content.title.c_str());
    if (content.cancel)
        gtk_dialog_add_button(GTK_DIALOG(dialog), content.cancel->c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), content.accept.c_str(), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    auto open = std::make_unique<Open>();
    open->script.reset(webkit_script_dialog_ref(script));
    if (content.entry) {
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), content.entry->c_str());
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
        gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 0);
        open->entry = GTK_ENTRY(entry);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), open.get());
    connect_owning(dialog, "destroy", G_CALLBACK(on_destroy), std::move(open));
    gtk_widget_show_all(dialog);
    return TRUE;
}

} // namespace

void connect_dialogs(WebWindow& window) {
    g_signal_connect(window.view, "script-dialog", G_CALLBACK(on_script_dialog), &window);
}

} // namespace tela::gtk
