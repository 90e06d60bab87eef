// The web view: user agent, navigation handler, new windows, certificates, printing.

#include <X11/keysym.h>
#include <cstdlib>
#include <fstream>
#include <gtk/gtk.h>
#include <sstream>

#include "framework/gtk/tests/gui/probe.hpp"
#include "framework/window_builder.hpp"

namespace {

// GTK lists every toplevel, hidden ones included; only visible ones count, so the number is the
// windows a user could see, one for the main window alone.
int toplevel_count() {
    GList* all = gtk_window_list_toplevels();
    int n = 0;
    for (GList* l = all; l; l = l->next)
        if (gtk_widget_get_visible(GTK_WIDGET(l->data)))
            ++n;
    g_list_free(all);
    return n;
}

// The text of the first label shown in `widget` or under it: a notice's message.
std::string label_text(GtkWidget* widget) {
    // Visibility is checked before type, so a hidden label or a hidden branch yields nothing and
    // the search moves to the next sibling.
    if (!gtk_widget_is_visible(widget))
        return {};
    if (GTK_IS_LABEL(widget))
        return gtk_label_get_text(GTK_LABEL(widget));
    std::string found;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        // Depth first, stopping at the first non-empty text; a visible label with empty text does
        // not end the search.
        for (GList* l = children; l && found.empty(); l = l->next)
            found = label_text(GTK_WIDGET(l->data));
        g_list_free(children);
    }
    return found;
}

// Walks the toplevels in GTK's list order and returns the first label text found; empty means no
// visible label in any of them.
std::string notice_text() {
    GList* all = gtk_window_list_toplevels();
    std::string found;
    for (GList* l = all; l && found.empty(); l = l->next)
        found = label_text(GTK_WIDGET(l->data));
    g_list_free(all);
    return found;
}

// Opens the window labelled "main" on an external URL with the given navigation handler; an empty
// user_agent leaves the engine's own. Only a build error is passed back, so scenarios reach the
// window later through app.window("main").
lib::Status external_window(tela::App& app, const std::string& url, tela::NavigationHandler handler,
                            std::string user_agent = {}) {
    tela::WindowBuilder builder(app, "main", {tela::WindowContent::Kind::External, url});
    builder.title("probe").on_navigation(std::move(handler));
    if (!user_agent.empty())
        builder.user_agent(user_agent);
    auto made = builder.build();
    if (!made)
        return made.error();
    return {};
}

// The handler lets every URL through until one with path /done arrives; then it reports the
// window's user agent and that URL's query, exits with 0, and returns false for /done.
int user_agent_scenario() {
    tela::Builder builder;
    builder.setup([](tela::App& app) -> lib::Status {
        const std::string ua = probe::env("PROBE_UA");
        return external_window(
            app, probe::env("PROBE_SERVER") + "/ua.html",
            [app](const lib::Url& url) mutable {
                if (url.path() != "/done")
                    return true;
                probe::result({{"window_user_agent", app.window("main")->user_agent()},
                               {"query", std::string(url.query().value_or(""))}});
                app.exit(0);
                return false;
            },
            ua);
    });
    probe::build(builder, probe::context({})).run();
}

int navigation_scenario() {
    tela::Builder builder;
    builder.setup([](tela::App& app) -> lib::Status {
        // Shared so the navigation handler and the delayed report read one list; capturing a
        // vector by value would give the report a copy frozen at capture time.
        auto seen = std::make_shared<std::vector<std::string>>();
        return external_window(app, probe::env("PROBE_SERVER") + "/start.html",
                               [app, seen](const lib::Url& url) mutable {
                                   seen->push_back(url.href());
                                   // The report waits 500 ms after /landed so navigations that
                                   // follow it are still recorded; each URL is pushed before the
                                   // handler's decision, refused ones included.
                                   if (url.path() == "/landed")
                                       probe::after(500, [app, seen]() mutable {
                                           probe::result({{"seen", *seen}});
                                           app.exit(0);
                                       });
                                   // Every URL except /cancel-me is allowed; /cancel-me still
                                   // appears in seen.
                                   return url.path() != "/cancel-me";
                               });
    });
    probe::build(builder, probe::context({})).run();
}

int new_window_scenario() {
    const std::string server = probe::env("PROBE_SERVER");
    std::string page = R"html(<!doctype html><html><head><style>
  html, body { margin: 0; }
  a, button { display: block; width: 400px; height: 150px; margin: 0; border: 0; }
</style></head><body>
<a id="link" href="@SERVER@/popup-link" target="_blank"
   onclick="window.__TELA__.core.invoke('report', { clicked: 'link' })">link</a>
<button id="open" onclick="window.__TELA__.core.invoke('report', { clicked: 'button' });
                           window.open('@SERVER@/popup-open')">open</button>
<script>
  var unprompted = window.open("@SERVER@/popup-script");
  window.__TELA__.core.invoke("report", { ready: true, unprompted: unprompted === null });
</script></body></html>)html";
    // Replaces each @SERVER@ (eight characters) with the server address, searching again from the
    // start after every replacement.
    for (std::size_t at; (at = page.find("@SERVER@")) != std::string::npos;)
        page.replace(at, 8, server);
    auto ctx = probe::context({{"/index.html", page}});
    ctx.config.app.windows.push_back(tela::WindowConfig{});
    tela::Builder builder;
    probe::on_ready(builder, [](tela::App app) {
        tela::Window w = *app.window("main");
        // The offsets come from the page's CSS: the link and the button are 400 by 150 px blocks
        // stacked from the top with no margin, so y+75 and y+225 are their vertical middles and
        // x+100 falls inside their width.
        auto origin = w.outer_position();
        probe::click(origin.x + 100, origin.y + 75);  // the link
        probe::click(origin.x + 100, origin.y + 225); // the button
        // After 1.5 s the visible toplevel count and the main window's URL show whether the link,
        // the button or the script's window.open produced a window or moved the main one.
        probe::after(1500, [app, w]() mutable {
            probe::result({{"toplevels", toplevel_count()}, {"url", w.url()}});
            app.exit(0);
        });
    });
    probe::build(builder, std::move(ctx)).run();
}

int tls_scenario() {
    // PROBE_CA names a PEM file; the whole file is read into one string and given to the builder
    // as an extra trusted authority before setup runs.
    std::ifstream in(probe::env("PROBE_CA"));
    std::stringstream pem;
    pem << in.rdbuf();
    tela::Builder builder;
    builder.trust_extra_ca(pem.str());
    builder.setup([](tela::App& app) -> lib::Status {
        auto seen = std::make_shared<std::vector<std::string>>();
        // Makes the switch to PROBE_BAD happen once, on the first /loaded, even if /loaded is
        // reached again.
        auto moved_on = std::make_shared<bool>(false);
        return external_window(
            app, probe::env("PROBE_GOOD") + "/index.html",
            [app, seen, moved_on](const lib::Url& url) mutable {
                seen->push_back(url.href());
                if (url.path() == "/loaded" && !*moved_on) {
                    *moved_on = true;
                    auto bad = lib::Url::parse(probe::env("PROBE_BAD") + "/index.html");
                    (void)app.window("main")->navigate(bad.value());
                    // The bad server's outcome is read from the GTK widget tree: polling ends once
                    // any visible toplevel shows a label, and that text is reported as the notice.
                    probe::when([] { return !notice_text().empty(); },
                                [app, seen]() mutable {
                                    probe::result({{"seen", *seen}, {"notice", notice_text()}});
                                    app.exit(0);
                                });
                }
                // Every navigation is allowed; this handler only records.
                return true;
            });
    });
    probe::build(builder, probe::context({})).run();
}

// The page prints, or (PROBE_PRINT_KEY=1) the user presses Ctrl+P.
int print_scenario() {
    const bool by_key = probe::env("PROBE_PRINT_KEY") == "1";
    // The page reports ready, then calls window.print() 100 ms after its promise settles, unless
    // its URL fragment contains "key"; the #key URL set below switches it to the keyboard path.
    auto ctx = probe::context({{"/index.html", R"html(<!doctype html><html><body><p>ticket</p>
<script>window.__TELA__.core.invoke("report", { ready: true }).then(function () {
  if (!/key/.test(location.hash)) setTimeout(function () { window.print(); }, 100);
});</script></body></html>)html"}});
    tela::WindowConfig w;
    if (by_key)
        w.url.value = "index.html#key";
    if (probe::env("PROBE_KIOSK") == "1")
        w.additional_browser_args =
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --kiosk-printing";
    ctx.config.app.windows.push_back(w);
    tela::Builder builder;
    // Every command, whatever its name, schedules the optional Ctrl+P and the final report, so
    // each further command from the page would schedule them again.
    builder.invoke_handler([by_key](tela::Invoke& call) {
        probe::report(call);
        tela::App app = call.app;
        if (by_key)
            probe::after(300, [] {
                GList* all = gtk_window_list_toplevels();
                probe::focus(all->data);
                g_list_free(all);
                probe::key(XK_p, {XK_Control_L});
            });
        // Two seconds after the command, the visible toplevel count shows whether a print dialog
        // opened; kiosk printing prints without one.
        probe::after(2000, [app]() mutable {
            probe::result({{"toplevels", toplevel_count()},
                           {"browser_args", app.window("main")->browser_args()}});
            // A print dialog runs a loop of its own: end here rather than wait for it.
            std::_Exit(0);
        });
        return true;
    });
    probe::build(builder, std::move(ctx)).run();
}

// Registered during static initialisation, before main reads TELA_PROBE; each name is the value
// that selects its scenario.
probe::Register r1("user_agent", user_agent_scenario);
probe::Register r2("navigation", navigation_scenario);
probe::Register r3("new_window", new_window_scenario);
probe::Register r4("tls", tls_scenario);
probe::Register r5("print", print_scenario);

} // namespace
