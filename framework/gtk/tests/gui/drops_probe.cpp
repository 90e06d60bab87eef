// Drag and drop, with the real pointer: the page's own, and a link from another window.

#include <gtk/gtk.h>

#include "framework/gtk/tests/gui/probe.hpp"

namespace {

// The page's two boxes: #a carries text/plain data when dragged, and #z accepts drops because its
// dragover calls preventDefault, which a drop needs in order to fire. Measured from the window's
// outer position, the offsets drops_scenario uses land at 70,70, inside #a's 20..120 square, and
// at 400,120, the centre of #z's 300..500 by 20..220 box.
constexpr std::string_view drops_page = R"html(<!doctype html><meta charset="utf-8"><style>
  html, body { margin: 0; }
  #a { position: absolute; left: 20px; top: 20px; width: 100px; height: 100px; background: #c33; }
  #z { position: absolute; left: 300px; top: 20px; width: 200px; height: 200px; background: #3c3; }
</style><div id="a" draggable="true"></div><div id="z"></div><script>
const report = (v) => window.__TELA__.core.invoke("report", v);
a.addEventListener("dragstart", (e) => e.dataTransfer.setData("text/plain", "de la página"));
z.addEventListener("dragover", (e) => e.preventDefault());
z.addEventListener("drop", (e) => {
  e.preventDefault();
  report({ dropped: e.dataTransfer.getData("text/plain") });
});
addEventListener("load", () => report({ ready: true }));
</script>)html";

// The single URI the other window's drag hands over in give_link.
constexpr char link[] = "https://ajeno.invalid/";

// Presses at (x0, y0), moves to (x1, y1) in steps, stirs there while the web view makes up its
// mind, and lets go; then `next`.
void drag(int x0, int y0, int x1, int y1, std::function<void()> next) {
    probe::pointer_move(x0, y0);
    probe::after(100, [=] {
        probe::pointer_button(true);
        constexpr int steps = 20;
        for (int i = 1; i <= steps; ++i)
            probe::after(25 * i, [=] {
                probe::pointer_move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            });
        for (int i = 1; i <= 10; ++i)
            probe::after(25 * steps + 50 * i, [=] { probe::pointer_move(x1 + i % 2, y1); });
        probe::after(25 * steps + 600, [=] {
            probe::pointer_button(false);
            probe::after(1000, next);
        });
    });
}

// The drag-data-get handler puts a one-entry, null-terminated URI list into the selection. The
// const_cast is needed only because the call takes a non-const gchar**.
void give_link(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    gchar* uris[] = {const_cast<gchar*>(link), nullptr};
    gtk_selection_data_set_uris(data, uris);
}

// Another window, away from the web view, that a link can be dragged from.
void link_source(int x, int y) {
    // The source window is undecorated and 100 by 100 at (x, y). It starts with no targets, has
    // URI targets added, and drags with button 1 and offers copy or link.
    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(source), FALSE);
    gtk_window_move(GTK_WINDOW(source), x, y);
    gtk_window_set_default_size(GTK_WINDOW(source), 100, 100);
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, nullptr, 0,
                        GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_LINK));
    gtk_drag_source_add_uri_targets(source);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(give_link), nullptr);
    gtk_widget_show_all(source);
}

// PROBE_DROPS set to "1" turns on drag_drop_enabled. The first drag moves #a onto #z. The second
// drag starts at 1650,950, the centre of the source window at 1600,900, and drops the link on the
// same spot in #z. The reported url shows where the view is after both drops.
int drops_scenario() {
    auto ctx = probe::context({{"/index.html", std::string(drops_page)}});
    tela::WindowConfig w;
    w.drag_drop_enabled = probe::env("PROBE_DROPS") == "1";
    ctx.config.app.windows.push_back(w);
    tela::Builder builder;
    probe::on_ready(builder, [](tela::App app) {
        tela::Window win = *app.window("main");
        // The position is read once, so both drags aim at where the window was when it became
        // ready.
        const auto p = win.outer_position();
        link_source(1600, 900);
        probe::after(500, [=]() mutable {
            drag(p.x + 70, p.y + 70, p.x + 400, p.y + 120, [=]() mutable {
                drag(1650, 950, p.x + 400, p.y + 120, [=]() mutable {
                    probe::result({{"url", win.url()}});
                    app.exit(0);
                });
            });
        });
    });
    probe::build(builder, std::move(ctx)).run();
}

probe::Register r1("drops", drops_scenario);

} // namespace
