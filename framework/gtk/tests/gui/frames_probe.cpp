// Frames that try to send the window's page elsewhere, case after case: whether the window leaves
// its page, as the web view shows it; when it stays, whether a notice stands over it and who the
// frame's next alert says speaks. The driver's pages ask through the page's title for what the
// user does: "clic" a click in the middle of the window, "tecla" a key press; "intentado" says a
// frame has tried. A leave question that comes meanwhile is answered as leaving.

#include <X11/keysym.h>
#include <gtk/gtk.h>
#include <optional>

#include "framework/gtk/tests/gui/probe.hpp"
#include "framework/window_builder.hpp"

namespace {

// WebKitLoadEvent, without the engine's headers.
constexpr int load_committed = 2, load_finished = 3;

struct Case {
    std::string page;  // the page the case begins on
    std::string asked; // where its frame (or the page) sends the window
    bool frame = true; // the page has one
};

// Of a case: its page on its way, shown, loaded (its frame may act now), and the case over.
enum class Phase { Loading, Shown, Ready, Over };

struct Run {
    std::optional<tela::App> app;
    std::vector<Case> cases;
    std::size_t at = 0;
    Phase phase = Phase::Loading;
    bool asked_seen = false; // the engine was asked for the case's navigation
    std::string done;        // what the user did last, as the page asked
    GObject* view = nullptr;
};

// The engine's form of a URL.
std::string href(const std::string& url) {
    auto parsed = lib::Url::parse(url);
    return parsed ? parsed->href() : url;
}

GObject* find_view(GtkWidget* widget) {
    if (std::string_view(G_OBJECT_TYPE_NAME(widget)) == "WebKitWebView")
        return G_OBJECT(widget);
    GObject* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* l = children; l && !found; l = l->next)
            found = find_view(GTK_WIDGET(l->data));
        g_list_free(children);
    }
    return found;
}

GObject* web_view() {
    GObject* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !found; l = l->next)
        found = find_view(GTK_WIDGET(l->data));
    g_list_free(all);
    return found;
}

std::string property(GObject* object, const char* name) {
    gchar* value = nullptr;
    g_object_get(object, name, &value, nullptr);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

GtkDialog* open_dialog() {
    GtkDialog* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next)
        if (GTK_IS_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
            found = GTK_DIALOG(l->data);
    g_list_free(all);
    return found;
}

void labels(GtkWidget* widget, std::vector<std::string>& out) {
    if (!gtk_widget_is_visible(widget))
        return;
    if (GTK_IS_LABEL(widget)) {
        out.push_back(gtk_label_get_text(GTK_LABEL(widget)));
    } else if (GTK_IS_CONTAINER(widget) && !GTK_IS_BUTTON(widget) && !GTK_IS_BUTTON_BOX(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next)
            labels(GTK_WIDGET(c->data), out);
        g_list_free(children);
    }
}

// The texts a dialog shows: who speaks, when it says so, then what.
lib::Json dialog_texts(GtkDialog* dialog) {
    std::vector<std::string> shown;
    labels(gtk_dialog_get_content_area(dialog), shown);
    return {{"speaker", shown.size() > 1 ? shown.front() : ""},
            {"text", shown.empty() ? "" : shown.back()}};
}

// What the window shows over its web view: a notice's text, or nothing.
std::string notice(GObject* view) {
    std::vector<std::string> shown;
    labels(gtk_widget_get_toplevel(GTK_WIDGET(view)), shown);
    std::string text;
    for (const std::string& line : shown)
        text += line;
    return text;
}

void next_case(std::shared_ptr<Run> run);

// The case is over: the window left its page for `left`, or stayed (empty).
void case_over(std::shared_ptr<Run> run, const std::string& left) {
    run->phase = Phase::Over;
    const std::size_t n = run->at;
    if (!left.empty()) {
        probe::result({{"case", n}, {"left_for", left}});
        next_case(run);
        return;
    }
    // The page stays; the frame speaks again.
    probe::result(
        {{"case", n}, {"stayed_on", property(run->view, "uri")}, {"notice", notice(run->view)}});
    if (!run->cases[n].frame) {
        next_case(run);
        return;
    }
    (void)run->app->window("main")->eval("frames[0].postMessage('alerta', '*');");
    probe::when([] { return open_dialog() != nullptr; },
                [run, n] {
                    GtkDialog* dialog = open_dialog();
                    lib::Json said = dialog_texts(dialog);
                    said["case"] = n;
                    probe::result(said);
                    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
                    probe::when([] { return open_dialog() == nullptr; }, [run] { next_case(run); });
                });
}

void on_load_changed(GObject* view, int event, gpointer data) {
    auto run = *static_cast<std::shared_ptr<Run>*>(data);
    const std::string uri = href(property(view, "uri"));
    if (event == load_committed) {
        if (run->phase == Phase::Loading && uri == run->cases[run->at].page)
            run->phase = Phase::Shown;
        else if (run->phase == Phase::Ready)
            case_over(run, uri);
    } else if (event == load_finished) {
        if (run->phase == Phase::Shown)
            run->phase = Phase::Ready;
        else if (run->phase == Phase::Ready && run->asked_seen)
            case_over(run, {}); // the load it asked for ended without a page
    }
}

// What the page asks the user to do, and the end of a try that the engine refused before it asked
// the window; true when the case is over.
bool as_the_page_asks(const std::shared_ptr<Run>& run) {
    const std::string title = property(run->view, "title");
    if (title == "intentado" && !run->asked_seen) {
        case_over(run, {});
        return true;
    }
    if ((title != "clic" && title != "tecla") || run->done == title)
        return false;
    run->done = title;
    if (title == "tecla") {
        gtk_widget_grab_focus(GTK_WIDGET(run->view));
        probe::focus(gtk_widget_get_toplevel(GTK_WIDGET(run->view)));
        probe::key(XK_a);
    } else {
        tela::Window main = *run->app->window("main");
        const tela::Position p = main.outer_position();
        const tela::Size s = main.inner_size();
        probe::click(p.x + static_cast<int>(s.width / 2), p.y + static_cast<int>(s.height / 2));
    }
    return false;
}

// Until the case is over: the page's requests, and any dialog that comes meanwhile.
void watch_page(std::shared_ptr<Run> run, std::size_t n) {
    probe::after(50, [run, n] {
        if (run->at != n || run->phase == Phase::Over)
            return;
        if (GtkDialog* dialog = open_dialog()) {
            if (run->phase == Phase::Ready) { // else the case before asks as the probe moves on
                lib::Json said = dialog_texts(dialog);
                said["case"] = n;
                probe::result(said);
            }
            gtk_dialog_response(dialog, GTK_RESPONSE_OK);
        } else if (run->phase == Phase::Ready && as_the_page_asks(run)) {
            return;
        }
        watch_page(run, n);
    });
}

void next_case(std::shared_ptr<Run> run) {
    if (++run->at == run->cases.size()) {
        probe::result({{"exit", 0}});
        run->app->exit(0);
        return;
    }
    run->phase = Phase::Loading;
    run->asked_seen = false;
    run->done.clear();
    (void)run->app->window("main")->navigate(lib::Url::parse(run->cases[run->at].page).value());
    watch_page(run, run->at);
}

int frames_scenario() {
    auto run = std::make_shared<Run>();
    for (const auto& c : lib::Json::parse(probe::env("PROBE_CASES")))
        run->cases.push_back({href(c["page"]), href(c["asked"]), c["frame"]});
    tela::Builder builder;
    builder.setup([run](tela::App& app) -> lib::Status {
        run->app = app;
        tela::WindowBuilder window(app, "main",
                                   {tela::WindowContent::Kind::External, run->cases[0].page});
        window.title("marcos").inner_size(800, 600).on_navigation([run](const lib::Url& url) {
            if (run->phase != Phase::Over && url.href() == run->cases[run->at].asked)
                run->asked_seen = true;
            return true;
        });
        auto made = window.build();
        if (!made)
            return made.error();
        run->view = web_view();
        g_signal_connect_data(
            run->view, "load-changed", G_CALLBACK(on_load_changed), new std::shared_ptr<Run>(run),
            [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Run>*>(data); },
            GConnectFlags{});
        watch_page(run, 0);
        return {};
    });
    probe::build(builder, probe::context({})).run();
}

probe::Register r("frames", frames_scenario);

} // namespace
