/*
 * Supplies the shared harness for the GUI test program. main looks up the scenario named by the
 * TELA_PROBE environment variable in a registry that each scenario file fills through static
 * Register objects, then runs it. Scenarios build an application from an in-memory context of
 * Brotli-compressed pages, handle page commands through report() and on_ready(), and print their
 * findings as RESULT lines. Input is faked at the X server through XTest on the display GDK
 * opened, so GTK needs a default X11 display before any pointer, key, focus or close helper runs.
 * Timed steps are queued on the GLib main loop with after() and when(), so they fire only while
 * the application's loop runs.
 */
#include "framework/gtk/tests/gui/probe.hpp"

#include <X11/extensions/XTest.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "lib/brotli.hpp"
#include "lib/glob.hpp"

namespace probe {

// Set by main before the scenario is looked up; build() passes them on to Builder::build.
int argc = 0;
char** argv = nullptr;

// A function-local static rather than a namespace-scope map, so Register objects in other files
// can insert into it during static initialisation whatever order the translation units are
// initialised in.
std::map<std::string, Scenario>& scenarios() {
    static std::map<std::string, Scenario> all;
    return all;
}

// Each call appends to deques that are never cleared; emplace_back on a deque leaves references to
// earlier elements valid, so tables made by earlier calls still see their strings after later
// calls.
tela::Context context(const Pages& pages) {
    // The table refers to its bytes, as a program's constant data would.
    static std::deque<std::string> storage;
    static std::deque<std::vector<tela::EmbeddedFile>> tables;
    auto& files = tables.emplace_back();
    for (const auto& [path, text] : pages) {
        const std::string& p = storage.emplace_back(path);
        // The table holds the compressed bytes, not the page text, so the application reads pages
        // the way it would read a program's compressed table.
        const std::string& c = storage.emplace_back(lib::brotli_compress(text));
        files.push_back(tela::EmbeddedFile{p, c});
    }
    tela::Context ctx;
    ctx.config.identifier = "com.tela.probe";
    ctx.config.product_name = "Probe";
    ctx.config.app.with_global_page_api = true;
    ctx.assets = std::make_unique<tela::EmbeddedAssets>(tela::EmbeddedTable{files, {}, {}});
    ctx.package_info.name = "probe";
    ctx.package_info.version = lib::Version::parse("1.2.3").value();
    return ctx;
}

namespace {
// Every grant made here is limited to windows matching the glob "main", the label the scenarios
// give their window.
tela::GrantEntry main_entry() {
    tela::GrantEntry e;
    e.windows.push_back(lib::Glob::parse("main").value());
    return e;
}
} // namespace

// Appends rather than replaces: granting the same key twice leaves two identical entries under it.
void grant_local(tela::Authority& authority, std::initializer_list<std::string_view> keys) {
    for (auto key : keys)
        authority.allowed[std::string(key)].push_back(main_entry());
}

// Starts from the local entry and switches its execution context to Remote; the pattern is kept
// both as text and as a parsed glob, and value() requires that it parse.
void grant_remote(tela::Authority& authority, std::string_view url_pattern,
                  std::initializer_list<std::string_view> keys) {
    tela::GrantEntry e = main_entry();
    e.context.kind = tela::ExecutionContext::Kind::Remote;
    e.context.url_pattern = std::string(url_pattern);
    e.context.remote = lib::Glob::parse(url_pattern).value();
    for (auto key : keys)
        authority.allowed[std::string(key)].push_back(e);
}

// Flushed at once so the driver sees each line even when the process ends through std::_Exit,
// which skips flushing standard output.
void result(const lib::Json& value) {
    std::printf("RESULT %s\n", lib::json_compact(value).c_str());
    std::fflush(stdout);
}

// Returns false for any other command so a caller can fall through to its own handling; the page's
// call is resolved with null before any exit is asked for.
bool report(tela::Invoke& call) {
    if (call.name != "report")
        return false;
    result(call.args);
    call.responder.resolve(nullptr);
    // Only an integer ends the app: {"exit": 0} exits with 0, while {"exit": "0"} or no exit key
    // just reports.
    if (auto code = call.args.find("exit"); code != call.args.end() && code->is_number_integer())
        call.app.exit(code->get<int>());
    return true;
}

// The handler claims every command by returning true, whatever report() returned. Only the
// presence of "ready" is checked, so {ready: false} also runs `ready`, and it runs after report(),
// after any exit that report() asked for.
void on_ready(tela::Builder& builder, std::function<void(tela::App)> ready) {
    builder.invoke_handler([ready = std::move(ready)](tela::Invoke& call) {
        report(call);
        if (call.args.contains("ready"))
            ready(call.app);
        return true;
    });
}

// A build failure ends the process with code 2, the same code main uses for an unknown scenario.
tela::App build(tela::Builder& builder, tela::Context context) {
    auto app = builder.build(std::move(context), argc, argv);
    if (!app) {
        std::fprintf(stderr, "build failed: %s\n", app.error().message.c_str());
        std::exit(2);
    }
    return std::move(app).value();
}

// An unset variable reads as an empty string, so callers cannot tell it from one set to empty.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

namespace {
// Requires GDK's default display to be an X11 one.
Display* display() {
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}
} // namespace

// A screen of -1 makes XTest use the screen the pointer is on, so x and y are root-window
// coordinates; the flush sends the request now rather than at Xlib's next flush.
void pointer_move(int x, int y) {
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    XFlush(display());
}

// Always button 1; CurrentTime lets the server stamp the event.
void pointer_button(bool press) {
    XTestFakeButtonEvent(display(), 1, press, CurrentTime);
    XFlush(display());
}

// Moves once, then sends `times` press-release pairs with no delay between them: times 2 gives the
// double press the window test uses, and times 0 only moves.
void click(int x, int y, int times) {
    pointer_move(x, y);
    for (int i = 0; i < times; ++i) {
        pointer_button(true);
        pointer_button(false);
    }
}

// Modifiers go down before the key and come up after it, in the order given; each keysym is mapped
// to a keycode on the current keyboard map at the moment of the call.
void key(unsigned long keysym, std::initializer_list<unsigned long> held) {
    auto code = [](unsigned long sym) { return XKeysymToKeycode(display(), sym); };
    for (unsigned long h : held)
        XTestFakeKeyEvent(display(), code(h), True, CurrentTime);
    XTestFakeKeyEvent(display(), code(keysym), True, CurrentTime);
    XTestFakeKeyEvent(display(), code(keysym), False, CurrentTime);
    for (unsigned long h : held)
        XTestFakeKeyEvent(display(), code(h), False, CurrentTime);
    XFlush(display());
}

// The widget must be realized for gtk_widget_get_window to return an X window; RevertToParent
// passes focus to the parent if the window goes away.
void focus(void* gtk_window) {
    GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(gtk_window));
    XSetInputFocus(display(), gdk_x11_window_get_xid(g), RevertToParent, CurrentTime);
    XFlush(display());
}

// Builds the ClientMessage a window manager sends: WM_PROTOCOLS with WM_DELETE_WINDOW in the first
// data slot, sent straight to the window with an empty event mask so only the window's owner
// receives it.
void ask_to_close(void* gtk_window) {
    Display* x = display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(gtk_window)));
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, e.xclient.window, False, NoEventMask, &e);
    XFlush(x);
}

// The callback goes to the heap because GLib carries only a pointer; returning G_SOURCE_REMOVE
// makes the timeout fire once, after which GLib calls the destroy notify that deletes the box.
void after(int ms, std::function<void()> fn) {
    auto* boxed = new std::function<void()>(std::move(fn));
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(ms),
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Polls by chaining one-shot timeouts: each failed check schedules a fresh 50 ms wait and moves
// both callbacks into it. The first check comes 50 ms after the call, never at once, and if
// `ready` never holds it keeps polling until the process ends.
void when(std::function<bool()> ready, std::function<void()> fn) {
    after(50, [ready = std::move(ready), fn = std::move(fn)]() mutable {
        if (ready())
            fn();
        else
            when(std::move(ready), std::move(fn));
    });
}

} // namespace probe

// Code 2 marks an unknown scenario; otherwise the scenario's own return value becomes the process
// status.
int main(int argc, char** argv) {
    probe::argc = argc;
    probe::argv = argv;
    const std::string name = probe::env("TELA_PROBE");
    auto it = probe::scenarios().find(name);
    if (it == probe::scenarios().end()) {
        std::fprintf(stderr, "unknown scenario '%s'\n", name.c_str());
        return 2;
    }
    return it->second();
}
