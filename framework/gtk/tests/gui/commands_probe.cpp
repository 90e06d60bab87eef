// Page calls: answers, refusals, local and remote pages, blocking work.

#include <chrono>
#include <thread>

#include "framework/gtk/tests/gui/probe.hpp"
#include "framework/window_builder.hpp"
#include "lib/fatal.hpp"

namespace {

// Collects the outcome of each call as {ok: value} or {err: value, type: typeof value}.
constexpr std::string_view settle_js = R"js(
  async function settle(name, args) {
    try { return { ok: await window.__TELA__.core.invoke(name, args) }; }
    catch (e) { return { err: e, type: typeof e }; }
  }
)js";

// Puts settle() before the body so the body's script can call it.
std::string page(std::string_view body) {
    return "<!doctype html><html><head><title>t</title></head><body><script>" +
           std::string(settle_js) + std::string(body) + "</script></body></html>";
}

// The page awaits each call in turn and sends all outcomes under "report", which the handler hands
// to probe::report.
int invoke_scenario() {
    auto ctx = probe::context({{"/index.html", page(R"js(
  (async function () {
    var out = {};
    out.frozen = Object.isFrozen(window.__TELA__) && Object.isFrozen(window.__TELA__.core);
    out.is_promise = window.__TELA__.core.invoke("echo") instanceof Promise;
    out.echo = await settle("echo", { a: [1, "x"], b: null });
    out.echo_default = await settle("echo");
    out.bare = await settle("fail_text");
    out.object = await settle("fail_object");
    out.later = await settle("later");
    out.twice = await settle("twice");
    out.unknown = await settle("unknown");
    out.refused = await settle("plugin:window|minimize");
    out.title = await settle("plugin:window|title");
    out.app_version = await settle("plugin:app|version");
    out.toolkit = await settle("plugin:app|toolkit_version");
    out.granted_missing = await settle("plugin:window|is_decorated");
    out.plugin_refused = await settle("plugin:deep-link|get_current");
    out.exit = 0;
    window.__TELA__.core.invoke("report", out);
  })();
)js")}});
    ctx.config.app.windows.push_back(tela::WindowConfig{});
    ctx.config.app.windows.back().title = "Probe window";
    // Only these four plugin commands are granted to local pages; window|minimize and
    // deep-link|get_current are left out, so admission refuses them before any handler runs.
    probe::grant_local(ctx.authority, {"plugin:window|title", "plugin:app|version",
                                       "plugin:app|toolkit_version", "plugin:window|is_decorated"});
    tela::Builder builder;
    builder.invoke_handler([](tela::Invoke& call) {
        if (call.name == "echo") {
            // Echo with no args shows what a missing args property becomes: json_property turns it
            // into an empty object.
            call.responder.resolve({{"args", call.args},
                                    {"window", call.window_label},
                                    {"webview", call.webview_label}});
        } else if (call.name == "fail_text") {
            call.responder.reject("sin permiso");
        } else if (call.name == "fail_object") {
            // An object error, not text, checks that the value and its typeof reach settle()
            // unchanged.
            call.responder.reject({{"code", 7}});
        } else if (call.name == "later") {
            // A copy of the responder answers from another thread 100 ms after the handler has
            // returned true; the page's promise stays pending until then.
            std::thread([r = call.responder] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                r.resolve("tarde");
            }).detach();
        } else if (call.name == "twice") {
            // Resolves twice; the page records whichever answer reaches it.
            call.responder.resolve(1);
            call.responder.resolve(2);
        } else {
            // Any name not listed, "unknown" and "report" included, goes to probe::report, and its
            // result says whether the call was handled.
            return probe::report(call);
        }
        return true;
    });
    probe::build(builder, std::move(ctx)).run();
}

int origin_scenario() {
    const std::string server = probe::env("PROBE_SERVER"); // http://127.0.0.1:<port>
    std::string text = page(R"js(
  var frame = new Promise(function (resolve) {
    window.addEventListener("message", function (e) { resolve(e.data); });
  });
  (async function () {
    var out = { remote: JSON.parse(decodeURIComponent(location.hash.slice(1))) };
    out.estado = await settle("estado");
    out.title = await settle("plugin:window|title");
    var iframe = document.createElement("iframe");
    iframe.src = "@SERVER@/frame.html";
    document.body.appendChild(iframe);
    out.frame = await frame;
    window.__TELA__.core.invoke("report", out);
  })();
)js");
    // Puts the server's address where the iframe needs it; 8 is the length of "@SERVER@".
    text.replace(text.find("@SERVER@"), 8, server);
    auto ctx = probe::context({{"/index.html", text}});
    probe::grant_local(ctx.authority, {"plugin:window|title"});
    probe::grant_remote(ctx.authority, "http://127.0.0.1:*", {"remoto"});

    // Static because the lambda captures nothing; calls refused by admission never reach the
    // handler, so their absence from this list in the report shows the refusal.
    static std::vector<std::string> calls;
    tela::Builder builder;
    builder.invoke_handler([](tela::Invoke& call) {
        calls.push_back(call.name);
        if (call.name == "estado" || call.name == "remoto") {
            call.responder.resolve(call.name);
            return true;
        }
        // Other names return false, which becomes a not-found rejection for the page.
        if (call.name != "report")
            return false;
        call.args["calls"] = calls;
        call.args["exit"] = 0;
        return probe::report(call);
    });
    // Opens a second window showing the server's remote.html, so both local and remote pages make
    // calls.
    builder.setup([server](tela::App& app) -> lib::Status {
        auto made = tela::WindowBuilder(
                        app, "main", {tela::WindowContent::Kind::External, server + "/remote.html"})
                        .build();
        if (!made)
            return made.error();
        return {};
    });
    probe::build(builder, std::move(ctx)).run();
}

int task_scenario() {
    auto ctx = probe::context({{"/index.html", page(R"js(
  (async function () {
    var out = {};
    out.panic = await settle("instalar");
    out.again = await settle("instalar_ok");
    out.exit = 0;
    window.__TELA__.core.invoke("report", out);
  })();
)js")}});
    ctx.config.app.windows.push_back(tela::WindowConfig{});
    tela::Builder builder;
    builder.invoke_handler([](tela::Invoke& call) {
        if (call.name != "instalar" && call.name != "instalar_ok")
            return probe::report(call);
        const bool fail = call.name == "instalar";
        tela::Runtime& runtime = call.app.runtime();
        // The task holds a copy of the responder but captures runtime by reference, so the runtime
        // must outlive it.
        runtime.spawn([&runtime, fail, responder = call.responder] {
            runtime
                .spawn_blocking([fail]() -> lib::Status {
                    if (fail)
                        lib::fatal("disco lleno en \"C:\\temp\"\n");
                    return {};
                })
                .then([responder](lib::Result<lib::Status> outcome) {
                    if (!outcome.ok())
                        responder.reject(outcome.error().message);
                    else if (!outcome->ok())
                        responder.reject(outcome->error().message);
                    else
                        responder.resolve(nullptr);
                });
        });
        return true;
    });
    probe::build(builder, std::move(ctx)).run();
}

// Each scenario is registered under the name given here.
probe::Register r1("invoke", invoke_scenario);
probe::Register r2("origin", origin_scenario);
probe::Register r3("task", task_scenario);

} // namespace
