// The web view's own keys, pressed for real: reloading, the history, zoom, and a key the page
// keeps for itself.

#include <X11/keysym.h>
#include <gtk/gtk.h>

#include "framework/gtk/tests/gui/probe.hpp"

namespace {

// sessionStorage keeps "shown" across reloads and history moves in the same tab, so the count
// rises with each showing: 1 on the first load, 2 after a reload, and so on. innerWidth drops when
// the page is zoomed in.
constexpr std::string_view index_page = R"html(<!doctype html><meta charset="utf-8">
<body style="margin:0"><p>índice</p><script>
addEventListener("pageshow", () => {
  const shown = +(sessionStorage.getItem("shown") || 0) + 1;
  sessionStorage.setItem("shown", shown);
  window.__TELA__.core.invoke("report", { page: "index", shown, width: innerWidth });
});
</script>)html";

// Once told to, it keeps Alt+Left for itself.
constexpr std::string_view b_page = R"html(<!doctype html><meta charset="utf-8">
<body style="margin:0"><p>b</p><script>
addEventListener("keydown", (e) => {
  if (sessionStorage.getItem("keep") && e.altKey && e.key === "ArrowLeft") e.preventDefault();
});
addEventListener("pageshow", () => window.__TELA__.core.invoke("report", { page: "b" }));
</script>)html";

// Returns the last visible toplevel in the list, not the first.
GtkWindow* main_window() {
    GtkWindow* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next)
        if (gtk_widget_get_visible(GTK_WIDGET(l->data)))
            found = GTK_WINDOW(l->data);
    g_list_free(all);
    return found;
}

// Focuses the window first so that the synthetic key goes to it.
void press(unsigned long keysym, std::initializer_list<unsigned long> held = {}) {
    probe::focus(main_window());
    probe::key(keysym, held);
}

// Has the page report what `script` gives, `ms` from now.
void then_report(tela::Window w, int ms, std::string script) {
    probe::after(
        ms, [w, script] { (void)w.eval("window.__TELA__.core.invoke('report', " + script + ")"); });
}

int keys_scenario() {
    auto ctx = probe::context(
        {{"/index.html", std::string(index_page)}, {"/b.html", std::string(b_page)}});
    tela::WindowConfig w;
    // PROBE_ACCEL chooses between two runs, and PROBE_ZOOM sets whether zoom keys are enabled.
    // `accel` is copied out because `w` is pushed into the config.
    w.browser_accelerator_keys = probe::env("PROBE_ACCEL") == "1";
    w.zoom_hotkeys_enabled = probe::env("PROBE_ZOOM") == "1";
    const bool accel = w.browser_accelerator_keys;
    ctx.config.app.windows.push_back(w);
    tela::Builder builder;
    // Counts b's reports across handler calls. It is shared so that every copy of the handler sees
    // the same count.
    auto b_seen = std::make_shared<int>(0);
    builder.invoke_handler([accel, b_seen](tela::Invoke& call) {
        probe::report(call);
        tela::Window w = *call.app.window("main");
        const lib::Json& a = call.args;
        const std::string page = a.value("page", "");
        const int shown = a.value("shown", 0);
        // Each step a moment after the page has shown, so that it has the keyboard.
        auto step = [](std::function<void()> fn) { probe::after(300, std::move(fn)); };
        // Without accelerator keys, each index report presses F5 and Ctrl+plus. One second later
        // the page reports its count and width: a count above 1 means F5 reloaded, and a narrower
        // width means the page zoomed.
        if (!accel) {
            if (page == "index")
                step([w] {
                    press(XK_F5);
                    press(XK_plus, {XK_Control_L});
                    then_report(w, 1000,
                                "{shown: +sessionStorage.getItem('shown'), "
                                "zoomed_width: innerWidth, exit: 0}");
                });
            return true;
        }
        // The sequence runs in this order: shown 1 presses F5; shown 2 goes to b; b's first report
        // presses Alt+Left back; index shown 3 presses Alt+Right forward; b's second report sets
        // "keep". ++*b_seen runs only when page is "b", so the final branch sees a count of at
        // least 2.
        if (page == "index" && shown == 1)
            step([] { press(XK_F5); });
        else if (page == "index" && shown == 2)
            step([w] { (void)w.eval("location.href = 'b.html'"); });
        else if (page == "b" && ++*b_seen == 1)
            step([] { press(XK_Left, {XK_Alt_L}); });
        else if (page == "index" && shown == 3)
            step([] { press(XK_Right, {XK_Alt_L}); });
        else if (page == "b")
            step([w] {
                (void)w.eval("sessionStorage.setItem('keep', '1')");
                // The 100 ms lets the "keep" flag be set before Alt+Left, which the page should
                // then swallow. The "still" report shows whether the view stayed on b.
                probe::after(100, [w] {
                    press(XK_Left, {XK_Alt_L});
                    then_report(w, 1000, "{still: location.pathname}");
                    // Starts 1200 ms after Alt+Left, so it comes after the 1000 ms "still" report.
                    probe::after(1200, [w] {
                        press(XK_plus, {XK_Control_L});
                        then_report(w, 500, "{zoomed_width: innerWidth, exit: 0}");
                    });
                });
            });
        return true;
    });
    probe::build(builder, std::move(ctx)).run();
}

probe::Register r1("keys", keys_scenario);

} // namespace
