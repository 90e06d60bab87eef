// The page's dialogs: what they show and what the page gets back, answered with real keys.

#include <X11/keysym.h>
#include <gtk/gtk.h>

#include "framework/gtk/tests/gui/probe.hpp"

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

// What the user answers, dialog after dialog: keys, then Return or Escape.
struct Answer {
    std::vector<unsigned long> typed;
    unsigned long last;
};

// A dialog not answered yet.
GtkWindow* open_dialog() {
    GtkWindow* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)) &&
            !g_object_get_data(G_OBJECT(l->data), "answered"))
            found = GTK_WINDOW(l->data);
    g_list_free(all);
    return found;
}

std::string button(GtkWindow* dialog, int response) {
    GtkWidget* b = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    return b ? gtk_button_get_label(GTK_BUTTON(b)) : "";
}

lib::Json describe(GtkWindow* dialog) {
    gchar* text = nullptr;
    g_object_get(dialog, "text", &text, nullptr);
    GtkWindow* parent = gtk_window_get_transient_for(dialog);
    lib::Json d = {{"title", gtk_window_get_title(dialog)},
                   {"text", text ? text : ""},
                   {"ok", button(dialog, GTK_RESPONSE_OK)},
                   {"cancel", button(dialog, GTK_RESPONSE_CANCEL)},
                   {"modal", gtk_window_get_modal(dialog) != 0},
                   {"over", parent ? gtk_window_get_title(parent) : ""}};
    g_free(text);
    return d;
}

// Looks for the next dialog every 100 ms and answers it.
void answer_dialogs(std::shared_ptr<std::vector<Answer>> answers) {
    probe::after(100, [answers] {
        GtkWindow* dialog = open_dialog();
        if (!dialog) {
            answer_dialogs(answers);
            return;
        }
        g_object_set_data(G_OBJECT(dialog), "answered", dialog);
        probe::result({{"dialog", describe(dialog)}});
        probe::focus(dialog);
        Answer a = answers->front();
        answers->erase(answers->begin());
        probe::after(200, [a, answers] {
            for (unsigned long k : a.typed)
                probe::key(k);
            probe::key(a.last);
            if (!answers->empty())
                answer_dialogs(answers);
        });
    });
}

int dialogs_scenario() {
    auto ctx = probe::context(
        {{"/index.html", std::string(dialogs_page)}, {"/other.html", std::string(other_page)}});
    tela::WindowConfig w;
    w.title = "Caja";
    ctx.config.app.windows.push_back(w);
    tela::Builder builder;
    builder.setup([](tela::App&) -> lib::Status {
        auto answers = std::make_shared<std::vector<Answer>>(std::vector<Answer>{
            {{}, XK_Return},
            {{}, XK_Escape},
            {{XK_End, XK_x}, XK_Return},
            {{}, XK_Escape},
            {{}, XK_Return},
            {{}, XK_Return},
        });
        answer_dialogs(answers);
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
    probe::build(builder, std::move(ctx)).run();
}

probe::Register r1("dialogs", dialogs_scenario);

} // namespace
