// Windows from configuration, drag regions and the pointer.

#include <gtk/gtk.h>
#include <thread>

#include "framework/gtk/tests/gui/probe.hpp"
#include "platform/env.hpp"

namespace {

// A bar that drags the window, with a child that does not, and a plain area below.
constexpr std::string_view drag_page = R"html(<!doctype html>
<html><head><style>
  html, body { margin: 0; height: 100%; overflow: hidden; }
  #bar { position: absolute; left: 0; top: 0; width: 100%; height: 100px; background: #335; }
  #child { position: absolute; left: 600px; top: 20px; width: 100px; height: 60px; background: #c33; }
</style></head><body>
<div id="bar" data-tela-drag-region><div id="child"></div></div>
<script>window.__TELA__.core.invoke("report", { ready: true });</script>
</body></html>
)html";

// Outer position paired with inner size: x and y are where the window frame starts, width and
// height the content area.
struct Geometry {
    int x, y, width, height;
};

Geometry geometry(const tela::Window& w) {
    auto p = w.outer_position();
    auto s = w.inner_size();
    return {p.x, p.y, int(s.width), int(s.height)};
}

lib::Json to_json(const Geometry& g) {
    // Encoded as a four-element array, [x, y, width, height].
    return {g.x, g.y, g.width, g.height};
}

// Presses on the window at (dx, dy), moves by (mx, my) in steps, releases; then `next`.
void drag(const tela::Window& w, int dx, int dy, int mx, int my, std::function<void()> next) {
    // The geometry is read once before the drag, so every pointer position is an offset from the
    // starting point even if the window moves during the drag.
    Geometry g = geometry(w);
    probe::pointer_move(g.x + dx, g.y + dy);
    // Each step waits on the main loop so GTK and the page can handle the previous event: 100 ms,
    // 400 ms, 200 ms, then 300 ms before next, about one second in all.
    probe::after(100, [=] {
        probe::pointer_button(true);
        // The page turns the press into a command; the move begins once it arrives.
        probe::after(400, [=] {
            // Five steps of a fifth each with integer division: a 120 by 60 move gives 24,12 then
            // 48,24 and so on to 120,60 from the press point.
            for (int i = 1; i <= 5; ++i)
                probe::pointer_move(g.x + dx + mx * i / 5, g.y + dy + my * i / 5);
            probe::after(200, [=] {
                probe::pointer_button(false);
                probe::after(300, next);
            });
        });
    });
}

int config_window_scenario() {
    auto ctx = probe::context({{"/index.html", std::string(drag_page)}});
    tela::WindowConfig w;
    w.title = "Instalar Corvanil";
    w.width = 820;
    w.height = 520;
    w.center = true;
    w.resizable = false;
    w.maximizable = false;
    w.decorations = false;
    ctx.config.app.windows.push_back(w);
    // A 2 by 2 image has four pixels; 16 bytes is four bytes per pixel, every byte 0x80.
    ctx.default_window_icon = tela::Image{2, 2, std::vector<std::uint8_t>(16, 0x80)};
    // Without PROBE_GRANT_DRAG the page holds no grant for the drag and maximize commands, so the
    // driver can run the scenario both ways and compare the geometry.
    if (probe::env("PROBE_GRANT_DRAG") == "1")
        probe::grant_local(ctx.authority, {"plugin:window|start_dragging",
                                           "plugin:window|internal_toggle_maximize"});

    tela::Builder builder;
    builder.invoke_handler([](tela::Invoke& call) {
        // Only report is handled; the page sends it once at load, and it is answered before the
        // window's state is read.
        if (call.name != "report")
            return false;
        call.responder.resolve(nullptr);
        tela::App app = call.app;
        tela::Window win = *app.window("main");
        GdkRectangle area{};
        // Work area of monitor 0, reported so the start position can be checked against the usable
        // screen.
        gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &area);
        auto local = platform::local_app_data();
        lib::Json out = {
            {"title", win.title()},
            {"decorated", win.is_decorated()},
            {"resizable", win.is_resizable()},
            {"maximizable", win.is_maximizable()},
            {"maximized", win.is_maximized()},
            {"browser_args", win.browser_args()},
            {"url", win.url()},
            {"screen", {area.width, area.height}},
            {"start", to_json(geometry(win))},
            {"data_dir",
             local && std::filesystem::is_directory(*local / "com.tela.probe" / "webview")},
        };
        // The icon GTK holds for the window.
        GList* toplevels = gtk_window_list_toplevels();
        // Any toplevel with an icon sets icon to true; with none the key is never set and the
        // output has no icon field.
        for (GList* l = toplevels; l; l = l->next)
            if (gtk_window_get_icon(GTK_WINDOW(l->data)))
                out["icon"] = true;
        g_list_free(toplevels);

        // Drag by the bar, then press on the bar's child, then double-press the bar.
        drag(win, 50, 50, 120, 60, [=]() mutable {
            out["after_bar"] = to_json(geometry(win));
            // x 650 lands in the child, which spans 600 to 700 px across; y 50 is inside its 20 to
            // 80 px height.
            drag(win, 650, 50, 120, 60, [=]() mutable {
                out["after_child"] = to_json(geometry(win));
                Geometry g = geometry(win);
                // Two presses at (50, 50) on the bar with no pause; 600 ms later the geometry and
                // maximized state show what the double press did.
                probe::click(g.x + 50, g.y + 50, 2);
                probe::after(600, [=]() mutable {
                    out["after_double"] = to_json(geometry(win));
                    out["maximized_after_double"] = win.is_maximized();
                    probe::result(out);
                    app.exit(0);
                });
            });
        });
        return true;
    });
    probe::build(builder, std::move(ctx)).run();
}

// Requests from another thread reach the window; a missing window is an error on the main thread.
int window_requests_scenario() {
    auto ctx =
        probe::context({{"/index.html", "<!doctype html><title>pedido</title><script>"
                                        "window.__TELA__.core.invoke('report', {ready: true});"
                                        "</script>"}});
    ctx.config.app.windows.push_back(tela::WindowConfig{});
    tela::Builder builder;
    probe::on_ready(builder, [](tela::App app) {
        // A Window built directly for the label "nope", which no config declares; its minimize()
        // error message is reported, or an empty string if it succeeds.
        auto missing = tela::Window(app.core(), "nope").minimize();
        probe::result({{"missing", missing.ok() ? "" : missing.error().message}});
        // Detached, so the callback returns at once; the thread's last request asks the page to
        // report its title with exit 0, which on_ready's handler passes to report() and so ends
        // the application.
        std::thread([app] {
            auto w = app.window("main");
            // Short-circuits: the first failing request skips the rest and makes ok false.
            bool ok = w && w->minimize().ok() && w->unminimize().ok() && w->show().ok() &&
                      w->set_focus().ok();
            probe::result({{"from_thread", ok}, {"absent_from_thread", !app.window("nope")}});
            (void)w->eval("window.__TELA__.core.invoke('report', "
                          "{evaluated: document.title, exit: 0})");
        }).detach();
    });
    probe::build(builder, std::move(ctx)).run();
}

probe::Register r1("config_window", config_window_scenario);
probe::Register r2("window_requests", window_requests_scenario);

} // namespace
