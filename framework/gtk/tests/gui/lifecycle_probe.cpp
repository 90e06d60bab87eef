// The application's life: setup hook, exit, state, events, closing, fatal errors.

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/gtk/tests/gui/probe.hpp"
#include "framework/window_builder.hpp"
#include "lib/fatal.hpp"

namespace {

// A minimal page that reports its own URL once its script runs.
const probe::Pages plain_page = {{"/index.html",
                                  "<!doctype html><html><body><p>probe</p><script>"
                                  "window.__TELA__.core.invoke('report', {loaded: location.href});"
                                  "</script></body></html>"}};

// Setup reports whether it runs on the main thread and whether a "main" window exists yet. It then
// fails with an error, so the run shows how a failing setup ends.
int setup_error_scenario() {
    tela::Builder builder;
    builder.setup([](tela::App& app) -> lib::Status {
        probe::result(
            {{"setup_on_main", lib::on_main_thread()}, {"windows", bool(app.window("main"))}});
        return lib::error("base inválida");
    });
    probe::build(builder, probe::context(plain_page)).run();
}

int exit_thread_scenario() {
    auto ctx = probe::context(plain_page);
    // Unlike setup_error, this run configures one default window.
    ctx.config.app.windows.push_back(tela::WindowConfig{});
    tela::Builder builder;
    builder.setup([](tela::App& app) -> lib::Status {
        // Calls exit(7) off the main thread after 300 ms. The run callback reports the code
        // carried by the Exit event, to compare with 7.
        std::thread([app]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            app.exit(7);
        }).detach();
        return {};
    });
    builder.invoke_handler([](tela::Invoke& call) { return probe::report(call); });
    probe::build(builder, std::move(ctx)).run([](const tela::RunEvent& e) {
        if (e.kind == tela::RunEvent::Kind::Exit)
            probe::result({{"run_event", "exit"}, {"code", e.exit_code}});
    });
}

// Shared state handed to the app through manage_new, with its value read back through
// state<Locked>.
struct Locked {
    std::mutex m;
    int value = 5;
};

int state_events_scenario() {
    tela::Builder builder;
    builder.setup([](tela::App& app) -> lib::Status {
        lib::Json out;
        // Managing two ints shows what each call returns and which value state<int> keeps for the
        // duplicate type.
        out["first"] = app.manage(1);
        out["second"] = app.manage(2);
        out["kept"] = *app.state<int>();
        out["locked"] = app.manage_new<Locked>();
        out["locked_value"] = app.state<Locked>()->value;
        // double is never managed, so this checks that looking up an absent type gives null.
        out["absent"] = app.state<double>() == nullptr;

        // Both ping listeners append to one shared vector, in the order they are called. "other"
        // has no listener. The ping emitted from a second thread is joined before setup goes on,
        // and the "main" flag shows which thread listener 1 ran on for it.
        auto seen = std::make_shared<std::vector<lib::Json>>();
        app.listen("ping", [seen](const tela::Event& e) {
            seen->push_back({{"listener", 1},
                             {"name", e.name},
                             {"payload", e.payload},
                             {"main", lib::on_main_thread()}});
        });
        app.listen("ping", [seen](const tela::Event& e) {
            seen->push_back({{"listener", 2}, {"payload", e.payload}});
        });
        app.emit("ping", {{"from", "main"}, {"n", 1}});
        app.emit("other", 1);
        std::thread([app]() mutable { app.emit("ping", lib::Json::array({"hilo"})); }).join();
        // Handlers added later do not get earlier events.
        app.listen("ping", [seen](const tela::Event&) { seen->push_back("late"); });
        // The 300 ms gives the emitted events time to be delivered before the vector is copied
        // into the result.
        probe::after(300, [seen, out, app]() mutable {
            out["events"] = *seen;
            probe::result(out);
            app.exit(0);
        });
        return {};
    });
    probe::build(builder, probe::context(plain_page)).run();
}

// On the page's first report, this closes the only window. The run callback then shows whether
// that ends the run, and with what exit code.
int close_last_scenario() {
    auto ctx = probe::context(plain_page);
    ctx.config.app.windows.push_back(tela::WindowConfig{});
    tela::Builder builder;
    builder.invoke_handler([](tela::Invoke& call) {
        probe::report(call);
        auto window = call.app.window("main");
        probe::result({{"found", bool(window)}});
        (void)window->close();
        return true;
    });
    probe::build(builder, std::move(ctx)).run([](const tela::RunEvent& e) {
        if (e.kind == tela::RunEvent::Kind::Exit)
            probe::result({{"run_event", "exit"}, {"code", e.exit_code}});
    });
}

int fatal_in_callback_scenario() {
    tela::Builder builder;
    builder.setup([](tela::App& app) -> lib::Status {
        // The navigation filter calls lib::fatal for the path /boom and allows every other
        // navigation.
        auto made = tela::WindowBuilder(app, "main", {tela::WindowContent::Kind::App, "index.html"})
                        .on_navigation([](const lib::Url& url) -> bool {
                            if (url.path() == "/boom")
                                lib::fatal("navegación imposible");
                            return true;
                        })
                        .build();
        if (!made)
            return made.error();
        return {};
    });
    builder.invoke_handler([](tela::Invoke& call) {
        probe::report(call);
        (void)call.app.window("main")->navigate(lib::Url::parse("tela://localhost/boom").value());
        return true;
    });
    probe::build(builder, probe::context(plain_page)).run();
}

// Each scenario is registered under the name that selects it.
probe::Register r1("setup_error", setup_error_scenario);
probe::Register r2("exit_thread", exit_thread_scenario);
probe::Register r3("state_events", state_events_scenario);
probe::Register r4("close_last", close_last_scenario);
probe::Register r5("fatal_in_callback", fatal_in_callback_scenario);

} // namespace
