#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

namespace {

struct Pressed {
    WebWindow* window;
    std::function<void()> action;
};

void on_clicked(GtkButton*, gpointer data) {
    auto* pressed = static_cast<Pressed*>(data);
    // Hiding destroys the button and this data with it.
    auto action = pressed->action;
    pressed->window->hide_notice();
    if (action)
        action();
}

} // namespace

void WebWindow::show_notice(const std::string& text, const std::string& button,
                            std::function<void()> on_press) {
    hide_notice();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 18);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    GtkWidget* press_me = gtk_button_new_with_label(button.c_str());
    gtk_widget_set_halign(press_me, GTK_ALIGN_CENTER);
    connect_owning(press_me, "clicked", G_CALLBACK(on_clicked),
                   std::make_unique<Pressed>(this, std::move(on_press)));
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), press_me, FALSE, FALSE, 0);

    // The web view stays alive out of the window, with its page and state, until it comes back.
    kept_view.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
    gtk_container_remove(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(box);
    gtk_widget_grab_focus(press_me);
    notice = box;
}

void WebWindow::hide_notice() {
    if (!notice)
        return;
    gtk_container_remove(GTK_CONTAINER(window), notice); // destroys it
    notice = nullptr;
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    kept_view.reset();
    gtk_widget_grab_focus(GTK_WIDGET(view));
}

} // namespace tela::gtk
