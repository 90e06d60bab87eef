// The page's dialogs: what they show and what the page gets back, answered with real keys and
// clicks; pages and frames that call them without end, the window's own alert, texts too long
// or too tall to show, frames of other origins and what they may try, and the window's ends while
// one is open.

#include <X11/keysym.h>
#include <filesystem>
#include <fstream>
#include <gtk/gtk.h>
#include <thread>

#include "framework/gtk/tests/gui/probe.hpp"
#include "framework/window_builder.hpp"

namespace {

constexpr std::string_view dialogs_page = R"html(<!doctype html><html><meta charset="utf-8"><body>
<p>diálogos</p><script>
const report = (v) => window.__TELA__.core.invoke("report", v);
addEventListener("load", async () => {
  const out = {};
  out.confirm_yes = confirm("¿Seguro?");
  out.confirm_no = confirm("¿Seguro?");
  out.prompt_yes = prompt("¿Nombre?", "Ana");
  out.prompt_no = prompt("¿Nombre?", "Ana");
  alert("Listo");
  await report(out);
  addEventListener("beforeunload", (e) => { e.preventDefault(); e.returnValue = "x"; });
  addEventListener("click", () => { location.href = "other.html"; });
  await report({ click: true });
});
</script></body></html>)html";

constexpr std::string_view other_page =
    "<!doctype html><script>window.__TELA__.core.invoke('report', {left: true, exit: 0});"
    "</script>";

// What the user does with a dialog: ticks its box or not, then types keys and Return or Escape,
// or clicks "Aceptar" with the pointer.
struct Answer {
    std::vector<unsigned long> typed;
    unsigned long last = XK_Return;
    bool tick = false;
    bool click = false;
    std::function<void()> then = nullptr; // once answered
};
// How the user answers each dialog, from what it shows (as describe() gives it).
using Answerer = std::function<Answer(tela::App& app, const lib::Json& shown)>;

Answerer in_order(std::vector<Answer> answers) {
    auto left = std::make_shared<std::vector<Answer>>(std::move(answers));
    return [left](tela::App&, const lib::Json&) {
        if (left->empty())
            return Answer{};
        Answer a = left->front();
        left->erase(left->begin());
        return a;
    };
}

// Return for each, and the box ticked as soon as one offers it.
Answer tick_when_offered(tela::App&, const lib::Json& shown) {
    return {{}, XK_Return, !shown["stop"].get<std::string>().empty()};
}

// A dialog not answered yet.
GtkWindow* open_dialog() {
    GtkWindow* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next)
        if (GTK_IS_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)) &&
            !g_object_get_data(G_OBJECT(l->data), "answered"))
            found = GTK_WINDOW(l->data);
    g_list_free(all);
    return found;
}

GtkWidget* ok_button(GtkWindow* dialog) {
    return gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

std::string button(GtkWindow* dialog, int response) {
    GtkWidget* b = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    return b ? gtk_button_get_label(GTK_BUTTON(b)) : "";
}

// The widgets the dialog shows, top to bottom.
std::vector<GtkWidget*> shown(GtkWindow* dialog) {
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    std::vector<GtkWidget*> out;
    std::function<void(GtkWidget*)> walk = [&](GtkWidget* w) {
        if (GTK_IS_LABEL(w) || GTK_IS_ENTRY(w) || GTK_IS_CHECK_BUTTON(w)) {
            out.push_back(w);
        } else if (GTK_IS_CONTAINER(w) && !GTK_IS_BUTTON_BOX(w)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(w));
            for (GList* c = children; c; c = c->next)
                walk(GTK_WIDGET(c->data));
            g_list_free(children);
        }
    };
    walk(area);
    return out;
}

GtkWidget* stop_box(GtkWindow* dialog) {
    for (GtkWidget* w : shown(dialog))
        if (GTK_IS_CHECK_BUTTON(w))
            return w;
    return nullptr;
}

// Where `widget` is on the screen.
GdkRectangle on_screen(GtkWidget* widget) {
    GtkAllocation at;
    gtk_widget_get_allocation(widget, &at);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    return {x + at.x, y + at.y, at.width, at.height};
}

bool inside(const GdkRectangle& inner, const GdkRectangle& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The whole dialog is on the screen, and so is its "Aceptar" button; and the dialog asks for no
// more than the screen, which the toolkit would otherwise squeeze it into.
bool fits(GtkWindow* dialog) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog));
    GdkRectangle frame, screen;
    gdk_window_get_frame_extents(window, &frame);
    gdk_monitor_get_geometry(
        gdk_display_get_monitor_at_window(gdk_window_get_display(window), window), &screen);
    GtkRequisition asked;
    gtk_widget_get_preferred_size(GTK_WIDGET(dialog), nullptr, &asked);
    return inside(frame, screen) && inside(on_screen(ok_button(dialog)), screen) &&
           asked.width <= screen.width && asked.height <= screen.height;
}

lib::Json describe(GtkWindow* dialog) {
    lib::Json labels = lib::Json::array();
    std::string entry, stop;
    for (GtkWidget* w : shown(dialog)) {
        if (GTK_IS_LABEL(w))
            labels.push_back(gtk_label_get_text(GTK_LABEL(w)));
        else if (GTK_IS_ENTRY(w))
            entry = gtk_entry_get_text(GTK_ENTRY(w));
        else
            stop = gtk_button_get_label(GTK_BUTTON(w));
    }
    GtkWindow* parent = gtk_window_get_transient_for(dialog);
    return {{"title", gtk_window_get_title(dialog)},
            {"speaker", labels.size() > 1 ? labels[0] : lib::Json("")},
            {"text", labels.empty() ? lib::Json("") : labels.back()},
            {"entry", entry},
            {"stop", stop},
            {"ok", button(dialog, GTK_RESPONSE_OK)},
            {"cancel", button(dialog, GTK_RESPONSE_CANCEL)},
            {"modal", gtk_window_get_modal(dialog) != 0},
            {"over", parent ? gtk_window_get_title(parent) : ""},
            {"fits", fits(dialog)}};
}

void click_middle(GtkWidget* widget) {
    const GdkRectangle at = on_screen(widget);
    probe::click(at.x + at.width / 2, at.y + at.height / 2);
}

// Answers each dialog as `answerer` says, once it has the keyboard.
void answer_dialogs(tela::App app, Answerer answerer) {
    probe::when([] { return open_dialog() != nullptr; },
                [app, answerer]() mutable {
                    GtkWindow* dialog = open_dialog();
                    g_object_set_data(G_OBJECT(dialog), "answered", dialog);
                    const lib::Json seen = describe(dialog);
                    probe::result({{"dialog", seen}});
                    probe::focus(dialog);
                    const Answer a = answerer(app, seen);
                    GtkWidget* box = a.tick ? stop_box(dialog) : nullptr;
                    if (box) {
                        const GdkRectangle at = on_screen(box);
                        probe::click(at.x + 8, at.y + at.height / 2);
                    }
                    auto ticked = [box] {
                        return !box || gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box));
                    };
                    probe::when(
                        [dialog, ticked] { return gtk_window_is_active(dialog) && ticked(); },
                        [a, app, answerer, dialog] {
                            if (a.click) {
                                click_middle(ok_button(dialog));
                            } else {
                                for (unsigned long k : a.typed)
                                    probe::key(k);
                                probe::key(a.last);
                            }
                            if (a.then)
                                a.then();
                            answer_dialogs(app, answerer);
                        });
                });
}

// Runs `script` in the page.
void in_page(tela::App& app, std::string script) {
    (void)app.window("main")->eval(std::move(script));
}

// The user clicks the page, once no dialog keeps the window from input.
void click_page(tela::App& app) {
    const tela::Position p = app.window("main")->outer_position();
    probe::when(
        [] {
            GList* all = gtk_window_list_toplevels();
            bool taking = false;
            for (GList* l = all; l; l = l->next)
                if (!GTK_IS_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
                    taking = gtk_widget_is_sensitive(GTK_WIDGET(l->data));
            g_list_free(all);
            return taking;
        },
        [p] { probe::click(p.x + 100, p.y + 100); });
}

// The page's reports; with {click: true} in one the user then clicks the page, and a page that
// reports {own: [...]} gets the window's own alert of each text.
tela::App dialogs_app(const probe::Pages& pages, Answerer answerer) {
    auto ctx = probe::context(pages);
    tela::WindowConfig w;
    w.title = "Caja";
    ctx.config.app.windows.push_back(w);
    tela::Builder builder;
    builder.setup([answerer = std::move(answerer)](tela::App& app) -> lib::Status {
        answer_dialogs(app, answerer);
        return {};
    });
    builder.invoke_handler([](tela::Invoke& call) {
        probe::report(call);
        // The page may ask before it is left only once the user has acted on it.
        if (call.args.contains("click"))
            click_page(call.app);
        if (auto own = call.args.find("own"); own != call.args.end())
            for (const auto& text : *own)
                (void)call.app.window("main")->alert(text.get<std::string>());
        return true;
    });
    return probe::build(builder, std::move(ctx));
}

int dialogs_scenario() {
    dialogs_app(
        {{"/index.html", std::string(dialogs_page)}, {"/other.html", std::string(other_page)}},
        in_order({{{}, XK_Return},
                  {{}, XK_Escape},
                  {{XK_End, XK_x}, XK_Return},
                  {{}, XK_Escape},
                  {{}, XK_Return},
                  {{}, XK_Return}}))
        .run();
}

// A question and its answer, then a loop of alerts that the user stops: the page's later
// question, asked at the user's click, still comes; a new page has dialogs again.
int dialogs_stop_scenario() {
    constexpr std::string_view loop = R"html(<!doctype html><meta charset="utf-8"><script>
const report = (v) => window.__TELA__.core.invoke("report", v);
const clicks = [
  () => {
    let returned = 0;
    for (let i = 0; i < 20; i++) { alert("Aviso " + i); returned++; }
    return { returned, confirm: confirm("¿Otra?"), prompt: prompt("¿Nombre?", "Ana"),
             click: true };
  },
  () => ({ void: confirm("¿Anular venta?") }),
];
addEventListener("click", async () => {
  const out = clicks.shift()();
  await report(out);
  if (!clicks.length) location.href = "again.html";
});
addEventListener("load", async () => {
  const charge = confirm("¿Cobrar?");
  alert("Venta registrada");
  await report({ charge, click: true });
});
</script>)html";
    constexpr std::string_view again =
        "<!doctype html><meta charset='utf-8'><script>alert('De nuevo');"
        "window.__TELA__.core.invoke('report', {again: true, exit: 0});</script>";
    dialogs_app({{"/index.html", std::string(loop)}, {"/again.html", std::string(again)}},
                tick_when_offered)
        .run();
}

// The window's own alert: shown whatever the page did to its own alert and dialogs, and after
// the dialog that is open, each once.
int dialogs_own_scenario() {
    constexpr std::string_view page = R"html(<!doctype html><meta charset="utf-8"><script>
const report = (v) => window.__TELA__.core.invoke("report", v);
addEventListener("click", async () => {
  const charge = confirm("¿Cobrar?");
  await report({ charge });
});
addEventListener("load", async () => {
  for (let i = 0; i < 20; i++) alert("Aviso " + i);
  // The page's own alert catches nothing of the window's.
  window.alert = (m) => report({ caught: String(m) });
  await report({ own: ["No se pudo actualizar: \"uno\"."] });
});
</script>)html";
    dialogs_app({{"/index.html", std::string(page)}}, [](tela::App& app, const lib::Json& seen) {
        Answer a = tick_when_offered(app, seen);
        const std::string text = seen["text"];
        if (text.starts_with("No se pudo actualizar")) {
            // Over a page whose dialogs are stopped; then the user's click has the
            // page ask.
            a.then = [app]() mutable { click_page(app); };
        } else if (text == "¿Cobrar?") {
            // Two failures while the page's question is open.
            tela::Window main = *app.window("main");
            (void)main.alert("Primera falla");
            (void)main.alert("Segunda falla");
        } else if (text == "Segunda falla") {
            a.then = [app]() mutable {
                in_page(app, "window.__TELA__.core.invoke('report', {exit: 0})");
            };
        }
        return a;
    }).run();
}

// Texts of 4 MB: one line, and short lines; thousands of line breaks of other kinds; a stack of
// marks on one letter. Each dialog fits the screen and its button takes a click.
int dialogs_huge_scenario() {
    constexpr std::string_view huge = R"html(<!doctype html><meta charset="utf-8"><script>
addEventListener("load", async () => {
  alert("x".repeat(4 << 20));
  alert("línea corta\n".repeat(350000));
  const answer = prompt("ñ".repeat(4 << 20), "y".repeat(4 << 20));
  alert("\r".repeat(5000));
  alert("\u2028".repeat(5000));
  alert(("a" + "\u0301\u0302\u0303\u0304".repeat(150) + " ").repeat(20));
  await window.__TELA__.core.invoke("report", { answer: answer.length, exit: 0 });
});
</script>)html";
    Answer click{{}, XK_Return, false, true};
    tela::App app = dialogs_app(
        {{"/index.html", std::string(huge)}},
        in_order({{{}, XK_Return}, {{}, XK_Return}, {{}, XK_Return}, click, click, click}));
    // Huge glyphs: the large text a user may set, which makes a dialog's worth of text taller
    // than the screen.
    g_object_set(gtk_settings_get_default(), "gtk-font-name", "Sans 40", nullptr);
    app.run();
}

// Frames of the page's origin and of another; what a frame of another origin may try.
int dialogs_frames_scenario() {
    std::string top = R"html(<!doctype html><meta charset="utf-8"><body><script>
const frame = (src) => new Promise((done) => {
  addEventListener("message", function heard(e) {
    removeEventListener("message", heard);
    done();
  });
  const f = document.createElement("iframe");
  f.src = src;
  document.body.appendChild(f);
});
addEventListener("load", async () => {
  await frame("same.html");
  await frame("@SERVER@/other.html");
  await frame("data:text/html,<script>alert('De datos');parent.postMessage(1,'*')</scr" + "ipt>");
  alert("Propio");
  window.__TELA__.core.invoke("report", { exit: 0 });
});
</script>)html";
    top.replace(top.find("@SERVER@"), 8, probe::env("PROBE_SERVER"));
    constexpr std::string_view same =
        "<!doctype html><meta charset='utf-8'><script>alert('Mismo origen');"
        "parent.postMessage(1, '*');</script>";
    dialogs_app({{"/index.html", top}, {"/same.html", std::string(same)}}, in_order({})).run();
}

// A frame of another origin that calls its alert without end, stopped by the user: the page's
// own question still comes, and so does a frame of the page's origin.
int dialogs_frame_stop_scenario() {
    std::string top = R"html(<!doctype html><meta charset="utf-8"><body><script>
addEventListener("message", (e) => {
  if (e.data.looped === undefined) return;
  const f = document.createElement("iframe");
  f.srcdoc = "<script>parent.postMessage({ same: confirm('Del mismo origen') }, '*')</scr" + "ipt>";
  addEventListener("message", (m) => {
    const out = { frame: e.data, same: m.data.same, void: confirm("¿Anular venta?"), exit: 0 };
    window.__TELA__.core.invoke("report", out);
  }, { once: true });
  document.body.appendChild(f);
});
const f = document.createElement("iframe");
f.src = "@SERVER@/loop.html";
document.body.appendChild(f);
</script>)html";
    top.replace(top.find("@SERVER@"), 8, probe::env("PROBE_SERVER"));
    dialogs_app({{"/index.html", top}}, tick_when_offered).run();
}

// What a page or a frame of another origin may try for the marks' secrets (PROBE_ATTACK, which
// the driver gives): its own Reflect.apply and alert, then a document written anew.
int dialogs_marks_scenario() {
    std::string top = R"html(<!doctype html><meta charset="utf-8"><body><script>
const invoke = window.__TELA__.core.invoke;
@ATTACK@
addEventListener("message", (e) => {
  if (!e.data.frame) return;
  write_anew();
  real("Propio");
  invoke("report", { page: seen, frame: e.data.frame, exit: 0 });
});
const f = document.createElement("iframe");
f.src = "@SERVER@/written.html";
document.body.appendChild(f);
</script>)html";
    top.replace(top.find("@ATTACK@"), 8, probe::env("PROBE_ATTACK"));
    top.replace(top.find("@SERVER@"), 8, probe::env("PROBE_SERVER"));
    dialogs_app({{"/index.html", top}}, in_order({})).run();
}

// The window's ends while a page calls its alert without end: the window manager's close, the
// program's own close, its exit and its restart.
int dialogs_close_scenario() {
    constexpr std::string_view endless = R"html(<!doctype html><meta charset="utf-8"><script>
addEventListener("load", () => { for (;;) alert("Una y otra vez"); });
</script>)html";
    const std::string how = probe::env("PROBE_CLOSE");
    const std::filesystem::path marker = probe::env("PROBE_MARKER");
    if (how == "restart" && std::filesystem::exists(marker)) {
        probe::result({{"restarted", true}});
        return 0;
    }
    auto ctx = probe::context({{"/index.html", std::string(endless)}});
    ctx.config.app.windows.push_back(tela::WindowConfig{});
    tela::Builder builder;
    builder.setup([how, marker](tela::App& app) -> lib::Status {
        probe::when([] { return open_dialog() != nullptr; },
                    [app, how, marker]() mutable {
                        GtkWindow* dialog = open_dialog();
                        probe::result({{"dialog", gtk_window_get_title(dialog)}});
                        tela::Window main = *app.window("main");
                        if (how == "wm") {
                            probe::ask_to_close(gtk_window_get_transient_for(dialog));
                        } else if (how == "window") {
                            (void)main.close();
                        } else if (how == "exit") {
                            app.exit(0);
                        } else {
                            std::ofstream(marker) << "1";
                            std::thread([app]() mutable { app.restart(); }).detach();
                        }
                    });
        return {};
    });
    probe::build(builder, std::move(ctx)).run();
}

probe::Register r1("dialogs", dialogs_scenario);
probe::Register r2("dialogs_stop", dialogs_stop_scenario);
probe::Register r3("dialogs_own", dialogs_own_scenario);
probe::Register r4("dialogs_huge", dialogs_huge_scenario);
probe::Register r5("dialogs_frames", dialogs_frames_scenario);
probe::Register r6("dialogs_frame_stop", dialogs_frame_stop_scenario);
probe::Register r7("dialogs_marks", dialogs_marks_scenario);
probe::Register r8("dialogs_close", dialogs_close_scenario);

} // namespace
