#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

namespace {

void on_clicked(GtkButton*, gpointer data) {
    // A copy: the action may show another notice, which takes its place.
    auto action = static_cast<WebWindow*>(data)->notice.on_press;
    if (action)
        action();
}

// Made once and kept, so that showing, hiding and each try cost nothing that stays; the button is
// never destroyed, not even during its own click.
Notice make_notice(WebWindow& window) {
    Notice made;
    made.ground = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(made.ground),
                                GTK_STYLE_CLASS_BACKGROUND);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 18);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    made.text = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(made.text), TRUE);
    gtk_label_set_justify(GTK_LABEL(made.text), GTK_JUSTIFY_CENTER);
    gtk_label_set_max_width_chars(GTK_LABEL(made.text), 60);
    made.button = gtk_button_new_with_label("");
    gtk_widget_set_halign(made.button, GTK_ALIGN_CENTER);
    g_signal_connect(made.button, "clicked", G_CALLBACK(on_clicked), &window);
    gtk_box_pack_start(GTK_BOX(box), made.text, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), made.button, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(made.ground), box, TRUE, FALSE, 0);
    gtk_widget_show_all(box);
    gtk_overlay_add_overlay(window.overlay, made.ground);
    return made;
}

} // namespace

void WebWindow::show_notice(const std::string& text, const std::string& button,
                            std::function<void()> on_press) {
    if (!notice.ground)
        notice = make_notice(*this);
    if (text != gtk_label_get_text(GTK_LABEL(notice.text)))
        gtk_label_set_text(GTK_LABEL(notice.text), text.c_str());
    if (button != gtk_button_get_label(GTK_BUTTON(notice.button)))
        gtk_button_set_label(GTK_BUTTON(notice.button), button.c_str());
    notice.on_press = std::move(on_press);
    gtk_widget_show(notice.ground);
    // Keys go to the notice, never to the page under it.
    gtk_widget_set_can_focus(GTK_WIDGET(view), FALSE);
    set_notice_waiting(false);
}

void WebWindow::set_notice_waiting(bool waiting) {
    if (!notice.ground)
        return;
    gtk_widget_set_sensitive(notice.button, !waiting);
    if (!waiting && notice_shown())
        gtk_widget_grab_focus(notice.button);
}

void WebWindow::hide_notice() {
    if (!notice_shown())
        return;
    gtk_widget_hide(notice.ground);
    gtk_widget_set_can_focus(GTK_WIDGET(view), TRUE);
    gtk_widget_grab_focus(GTK_WIDGET(view));
}

bool WebWindow::notice_shown() const {
    return notice.ground && gtk_widget_get_visible(notice.ground);
}

} // namespace tela::gtk
