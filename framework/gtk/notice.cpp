#include "framework/gtk/app_core.hpp"

namespace tela::detail {

namespace {

struct Pressed {
    WindowImpl* window;
    std::function<void()> action;
};

void on_clicked(GtkButton*, gpointer data) {
    auto* pressed = static_cast<Pressed*>(data);
    // Hiding destroys the button and this data with it.
    auto action = pressed->action;
    hide_notice(*pressed->window);
    if (action)
        action();
}

} // namespace

void show_notice(WindowImpl& window, const std::string& text, const std::string& button,
                 std::function<void()> on_button) {
    hide_notice(window);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 18);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    GtkWidget* press = gtk_button_new_with_label(button.c_str());
    gtk_widget_set_halign(press, GTK_ALIGN_CENTER);
    g_signal_connect_data(
        press, "clicked", G_CALLBACK(on_clicked), new Pressed{&window, std::move(on_button)},
        [](gpointer p, GClosure*) { delete static_cast<Pressed*>(p); }, GConnectFlags(0));
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), press, FALSE, FALSE, 0);

    // The web view stays alive out of the window, with its page and state, until it comes back.
    g_object_ref(window.view);
    gtk_container_remove(GTK_CONTAINER(window.window), GTK_WIDGET(window.view));
    gtk_container_add(GTK_CONTAINER(window.window), box);
    gtk_widget_show_all(box);
    gtk_widget_grab_focus(press);
    window.notice = box;
}

void hide_notice(WindowImpl& window) {
    if (!window.notice)
        return;
    gtk_container_remove(GTK_CONTAINER(window.window), window.notice); // destroys it
    window.notice = nullptr;
    gtk_container_add(GTK_CONTAINER(window.window), GTK_WIDGET(window.view));
    g_object_unref(window.view);
    gtk_widget_grab_focus(GTK_WIDGET(window.view));
}

} // namespace tela::detail
