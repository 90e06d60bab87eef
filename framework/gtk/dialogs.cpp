#include <algorithm>
#include <gtk/gtk.h>

#include "framework/gtk/web_window.hpp"
#include "framework/window_dialogs.hpp"

namespace tela::gtk {

template <> struct Release<PangoAttrList> {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

namespace {

// The page waits for its dialog while the window's loop runs on: the answer goes back when the
// dialog ends, however it ends (a button, Escape, its window gone).
struct Open {
    Owned<WebKitScriptDialog> script;
    Owned<WebKitWebView> view;
    WindowTarget target;
    DialogKind kind;
    DialogSource source;
    GtkEntry* entry = nullptr;
    GtkToggleButton* stop = nullptr;
    bool ended = false;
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

// A modal dialog in the window's own group would hold back the window's close too; so each
// dialog has a group of its own, and the window, while it has one, takes no input instead.
void take_input(detail::WindowCore& window, bool take) {
    gtk_widget_set_sensitive(GTK_WIDGET(static_cast<WebWindow&>(*window.native).window), take);
}

// True when the window has no dialog open any more.
bool end(Open& open, bool stop) {
    if (open.ended)
        return false;
    open.ended = true;
    std::shared_ptr<detail::AppCore> app;
    detail::WindowCore* window = open.target.find(app);
    if (!window || !detail::dialog_ended(*window, open.kind, open.source, stop))
        return false;
    take_input(*window, true);
    return true;
}

void raise(detail::AppCore& app, detail::WindowCore& core, const WindowTarget& target,
           WebKitWebView* view, WebKitScriptDialog* script);

// The first of the dialogs that waited for the one just answered.
void raise_waiting(const WindowTarget& target) {
    std::shared_ptr<detail::AppCore> app;
    detail::WindowCore* core = target.find(app);
    if (!core)
        return;
    auto& window = static_cast<WebWindow&>(*core->native);
    if (window.waiting_dialogs.empty())
        return;
    Owned<WebKitScriptDialog> next = std::move(window.waiting_dialogs.front());
    window.waiting_dialogs.pop_front();
    raise(*app, *core, target, window.view, next.get());
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* open = static_cast<Open*>(data);
    WebKitScriptDialog* script = open->script.get();
    const bool accepted = response == GTK_RESPONSE_OK;
    switch (open->kind) {
    case DialogKind::Confirm:
    case DialogKind::LeavePage:
        webkit_script_dialog_confirm_set_confirmed(script, accepted);
        break;
    case DialogKind::Prompt:
        if (accepted)
            webkit_script_dialog_prompt_set_text(script, gtk_entry_get_text(open->entry));
        break;
    case DialogKind::Alert:
        break;
    }
    const bool none_open = end(*open, open->stop && gtk_toggle_button_get_active(open->stop));
    const WindowTarget target = open->target;
    gtk_widget_destroy(GTK_WIDGET(dialog)); // and `open` with it
    if (none_open)
        raise_waiting(target);
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* open = static_cast<Open*>(data);
    if (!open->ended) {
        // Unanswered: its window goes, and the page with it. A page that asks again at once
        // (alert after alert) would otherwise run on in its process after the window.
        end(*open, false);
        webkit_web_view_terminate_web_process(open->view.get());
    }
    webkit_script_dialog_close(open->script.get());
}

GtkWidget* text_label(const std::string& text, bool bold) {
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    if (bold) {
        Owned<PangoAttrList> attributes(pango_attr_list_new());
        pango_attr_list_insert(attributes.get(), pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        gtk_label_set_attributes(GTK_LABEL(label), attributes.get());
    }
    return label;
}

void set_margins(GtkWidget* widget, int top, int sides, int bottom) {
    gtk_widget_set_margin_top(widget, top);
    gtk_widget_set_margin_start(widget, sides);
    gtk_widget_set_margin_end(widget, sides);
    gtk_widget_set_margin_bottom(widget, bottom);
}

// The most the page's text may take of the screen, so that the dialog's buttons stay on it
// whatever the text holds: many lines, tall stacks of marks, huge glyphs.
GtkRequisition text_bounds(GtkWindow* parent) {
    const GdkRectangle area = work_area(parent).value_or(GdkRectangle{0, 0, 1024, 768});
    return {std::max(area.width - 96, 160), std::max(area.height / 2, 80)};
}

GtkWidget* scrolled(GtkWidget* child, const GtkRequisition& bounds) {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    GtkScrolledWindow* s = GTK_SCROLLED_WINDOW(scroller);
    gtk_scrolled_window_set_policy(s, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_width(s, TRUE);
    gtk_scrolled_window_set_propagate_natural_height(s, TRUE);
    gtk_scrolled_window_set_max_content_width(s, bounds.width);
    gtk_scrolled_window_set_max_content_height(s, bounds.height);
    gtk_container_add(GTK_CONTAINER(scroller), child);
    return scroller;
}

struct Made {
    GtkWidget* dialog;
    GtkWidget* focus; // once shown: Return answers as "Aceptar", never as the box
};

Made make_dialog(GtkWindow* parent, const DialogContent& content, Open& open) {
    GtkWidget* dialog = GTK_WIDGET(g_object_new(GTK_TYPE_DIALOG, "use-header-bar", FALSE, nullptr));
    GtkWindow* as_window = GTK_WINDOW(dialog);
    gtk_window_set_title(as_window, content.title.c_str());
    gtk_window_set_transient_for(as_window, parent);
    gtk_window_set_modal(as_window, TRUE);
    gtk_window_set_destroy_with_parent(as_window, TRUE);
    gtk_window_set_position(as_window, GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_window_set_resizable(as_window, FALSE);
    Owned<GtkWindowGroup> group(gtk_window_group_new());
    gtk_window_group_add_window(group.get(), as_window);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    set_margins(box, 18, 18, 6);
    if (content.speaker)
        gtk_box_pack_start(GTK_BOX(box), text_label(*content.speaker, true), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), scrolled(text_label(content.text, false), text_bounds(parent)),
                       FALSE, FALSE, 0);
    if (content.entry) {
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), content.entry->c_str());
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
        open.entry = GTK_ENTRY(entry);
    }
    if (content.stop_offer) {
        GtkWidget* stop = gtk_check_button_new_with_label(content.stop_offer->c_str());
        gtk_widget_set_focus_on_click(stop, FALSE);
        gtk_box_pack_start(GTK_BOX(box), stop, FALSE, FALSE, 0);
        open.stop = GTK_TOGGLE_BUTTON(stop);
    }
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box);

    if (content.cancel)
        gtk_dialog_add_button(GTK_DIALOG(dialog), content.cancel->c_str(), GTK_RESPONSE_CANCEL);
    GtkWidget* accept =
        gtk_dialog_add_button(GTK_DIALOG(dialog), content.accept.c_str(), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    // The buttons at the end of their row, clear of the dialog's edges.
    GtkWidget* buttons = gtk_widget_get_parent(accept);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    set_margins(buttons, 6, 12, 12);
    return {dialog, open.entry ? GTK_WIDGET(open.entry) : accept};
}

// Shows the dialog over the window, answers it at once, or keeps it until no dialog is open.
void raise(detail::AppCore& app, detail::WindowCore& core, const WindowTarget& target,
           WebKitWebView* view, WebKitScriptDialog* script) {
    const DialogKind kind = kind_of(script);
    const char* message = webkit_script_dialog_get_message(script);
    const char* default_text =
        kind == DialogKind::Prompt ? webkit_script_dialog_prompt_get_default_text(script) : "";
    const detail::ScriptDialog raised = detail::dialog_raised(
        app, core, kind, message ? message : "", default_text ? default_text : "");
    auto& window = static_cast<WebWindow&>(*core.native);
    if (raised.answer == DialogAnswer::Later) {
        window.waiting_dialogs.emplace_back(webkit_script_dialog_ref(script));
        return;
    }
    if (!raised.content) {
        // Answered once its last reference goes: when the signal returns.
        if (kind == DialogKind::Confirm || kind == DialogKind::LeavePage)
            webkit_script_dialog_confirm_set_confirmed(script,
                                                       raised.answer == DialogAnswer::Accept);
        return;
    }

    auto open = std::make_unique<Open>();
    open->script.reset(webkit_script_dialog_ref(script));
    open->view.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
    open->target = target;
    open->kind = kind;
    open->source = raised.source;
    const Made made = make_dialog(window.window, *raised.content, *open);
    g_signal_connect(made.dialog, "response", G_CALLBACK(on_response), open.get());
    connect_owning(made.dialog, "destroy", G_CALLBACK(on_destroy), std::move(open));
    gtk_widget_show_all(made.dialog);
    gtk_widget_grab_focus(made.focus);
    take_input(core, false);
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script, gpointer data) {
    const auto& target = *static_cast<WindowTarget*>(data);
    std::shared_ptr<detail::AppCore> app;
    if (detail::WindowCore* core = target.find(app))
        raise(*app, *core, target, view, script);
    return TRUE; // without a window: answered as "Cancelar"
}

// The user acts on the page: a press of the pointer, a touch, a key.
gboolean on_page_input(GtkWidget*, GdkEvent* event, gpointer data) {
    if (event->type == GDK_TOUCH_UPDATE || event->type == GDK_TOUCH_END ||
        event->type == GDK_TOUCH_CANCEL)
        return FALSE;
    std::shared_ptr<detail::AppCore> app;
    if (detail::WindowCore* window = static_cast<WindowTarget*>(data)->find(app))
        detail::user_acted_on_page(*window);
    return FALSE;
}

} // namespace

void connect_dialogs(const std::shared_ptr<detail::AppCore>& app, WebWindow& window) {
    connect_owning(window.view, "script-dialog", G_CALLBACK(on_script_dialog),
                   std::make_unique<WindowTarget>(app, window.owner.label));
    for (const char* signal : {"button-press-event", "touch-event"})
        connect_owning(window.view, signal, G_CALLBACK(on_page_input),
                       std::make_unique<WindowTarget>(app, window.owner.label));
    connect_owning(window.window, "key-press-event", G_CALLBACK(on_page_input),
                   std::make_unique<WindowTarget>(app, window.owner.label));
}

} // namespace tela::gtk
