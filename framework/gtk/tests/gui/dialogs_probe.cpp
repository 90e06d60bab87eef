// The page's dialogs: what they show and what the page gets back, answered with real keys and
// clicks; pages that call them without end, texts too long to show, frames of other origins, and
// the window's ends while one is open.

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

// What the user does, dialog after dialog: ticks its box or not, types keys, then Return or
// Escape.
struct Answer {
    std::vector<unsigned long> typed;
    unsigned long last;
    bool tick = false;
};
using Answers = std::shared_ptr<std::vector<Answer>>;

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
            {"over", parent ? gtk_window_get_title(parent) : ""}};
}

// Answers the next dialog as `a` says, once it has the keyboard; then the ones after it.
void answer_dialogs(Answers answers) {
    probe::when([] { return open_dialog() != nullptr; },
                [answers] {
                    GtkWindow* dialog = open_dialog();
                    g_object_set_data(G_OBJECT(dialog), "answered", dialog);
                    probe::result({{"dialog", describe(dialog)}});
                    probe::focus(dialog);
                    const Answer a = answers->front();
                    answers->erase(answers->begin());
                    GtkWidget* box = a.tick ? stop_box(dialog) : nullptr;
                    if (box) {
                        GtkAllocation at;
                        gtk_widget_get_allocation(box, &at);
                        int x = 0, y = 0;
                        gdk_window_get_origin(gtk_widget_get_window(box), &x, &y);
                        probe::click(x + at.x + 8, y + at.y + at.height / 2);
                    }
                    auto ticked = [box] {
                        return !box || gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box));
                    };
                    probe::when(
                        [dialog, ticked] { return gtk_window_is_active(dialog) && ticked(); },
                        [a, answers] {
                            for (unsigned long k : a.typed)
                                probe::key(k);
                            probe::key(a.last);
                            if (!answers->empty())
                                answer_dialogs(answers);
                        });
                });
}

tela::App dialogs_app(const probe::Pages& pages, std::vector<Answer> answers) {
    auto ctx = probe::context(pages);
    tela::WindowConfig w;
    w.title = "Caja";
    ctx.config.app.windows.push_back(w);
    tela::Builder builder;
    builder.setup([answers = std::move(answers)](tela::App&) -> lib::Status {
        answer_dialogs(std::make_shared<std::vector<Answer>>(answers));
        return {};
    });
    builder.invoke_handler([](tela::Invoke& call) {
        probe::report(call);
        if (call.args.contains("click")) {
            // The page may ask before it is left only once the user has acted on it.
            tela::Window w = *call.app.window("main");
            auto p = w.outer_position();
            probe::after(300, [p] { probe::click(p.x + 100, p.y + 100); });
        }
        return true;
    });
    return probe::build(builder, std::move(ctx));
}

int dialogs_scenario() {
    dialogs_app(
        {{"/index.html", std::string(dialogs_page)}, {"/other.html", std::string(other_page)}},
        {{{}, XK_Return},
         {{}, XK_Escape},
         {{XK_End, XK_x}, XK_Return},
         {{}, XK_Escape},
         {{}, XK_Return},
         {{}, XK_Return}})
        .run();
}

// A page that calls its dialogs one after another: the second offers to stop them.
int dialogs_stop_scenario() {
    constexpr std::string_view loop = R"html(<!doctype html><meta charset="utf-8"><script>
addEventListener("load", async () => {
  let returned = 0;
  for (let i = 0; i < 20; i++) { alert("Aviso " + i); returned++; }
  const out = { returned, confirm: confirm("¿Otra?"), prompt: prompt("¿Nombre?", "Ana") };
  await window.__TELA__.core.invoke("report", out);
  location.href = "again.html";
});
</script>)html";
    constexpr std::string_view again =
        "<!doctype html><meta charset='utf-8'><script>alert('De nuevo');"
        "window.__TELA__.core.invoke('report', {again: true, exit: 0});</script>";
    dialogs_app({{"/index.html", std::string(loop)}, {"/again.html", std::string(again)}},
                {{{}, XK_Return}, {{}, XK_Return, true}, {{}, XK_Return}})
        .run();
}

// Texts of 4 MB: one line, and short lines.
int dialogs_huge_scenario() {
    constexpr std::string_view huge = R"html(<!doctype html><meta charset="utf-8"><script>
addEventListener("load", async () => {
  alert("x".repeat(4 << 20));
  alert("línea corta\n".repeat(350000));
  const answer = prompt("ñ".repeat(4 << 20), "y".repeat(4 << 20));
  await window.__TELA__.core.invoke("report", { answer: answer.length, exit: 0 });
});
</script>)html";
    dialogs_app({{"/index.html", std::string(huge)}},
                {{{}, XK_Return}, {{}, XK_Return}, {{}, XK_Return}})
        .run();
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
    std::vector<Answer> answers(7, Answer{{}, XK_Return});
    dialogs_app({{"/index.html", top}, {"/same.html", std::string(same)}}, answers).run();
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
probe::Register r3("dialogs_huge", dialogs_huge_scenario);
probe::Register r4("dialogs_frames", dialogs_frames_scenario);
probe::Register r5("dialogs_close", dialogs_close_scenario);

} // namespace
