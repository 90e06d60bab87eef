// One instance per user, deep links from later launches, restart.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/deep_link.hpp"
#include "framework/gtk/tests/gui/probe.hpp"
#include "framework/single_instance.hpp"
#include "lib/fatal.hpp"

namespace {

// A later launch's argv and working directory reach the plugin callback in this first instance.
// The callback reports them, together with whether it runs on the main thread, and then exits;
// setup reports the first launch's own arguments.
int instance_scenario() {
    tela::Builder builder;
    builder.plugin(std::make_unique<tela::SingleInstancePlugin>(
        [](tela::App& app, std::vector<std::string> argv, std::string cwd) {
            probe::result({{"second_launch", argv}, {"cwd", cwd}, {"main", lib::on_main_thread()}});
            app.exit(0);
        }));
    builder.setup([](tela::App& app) -> lib::Status {
        probe::result({{"first", app.args()}});
        return {};
    });
    probe::build(builder, probe::context({})).run();
}

int deep_link_scenario() {
    auto ctx = probe::context({});
    // Registers the "corvanil" scheme for the desktop under the deep-link plugin's configuration.
    ctx.config.plugins["deep-link"] = {{"desktop", {{"schemes", {"corvanil"}}}}};
    tela::Builder builder;
    builder.plugin(std::make_unique<tela::SingleInstancePlugin>(
        [](tela::App& app, std::vector<std::string> argv, std::string) {
            probe::result({{"second_launch", argv}});
            // A later launch's arguments are forwarded to the deep-link plugin when it is present.
            // The run ends only when the deep-link event listener below fires.
            if (auto* links = app.plugin<tela::DeepLinkPlugin>())
                links->handle_cli_arguments(argv);
        }));
    builder.plugin(std::make_unique<tela::DeepLinkPlugin>());
    builder.setup([](tela::App& app) -> lib::Status {
        auto registered = app.plugin<tela::DeepLinkPlugin>()->register_all();
        // registered.ok() records whether registering the schemes succeeded, without failing
        // setup.
        probe::result({{"first", app.args()}, {"registered", registered.ok()}});
        app.listen(std::string(tela::deep_link_event), [app](const tela::Event& e) mutable {
            probe::result({{"event", e.name}, {"payload", e.payload}});
            app.exit(0);
        });
        return {};
    });
    probe::build(builder, std::move(ctx)).run();
}

int restart_scenario() {
    tela::Builder builder;
    builder.plugin(std::make_unique<tela::SingleInstancePlugin>(
        [](tela::App&, std::vector<std::string> argv, std::string) {
            probe::result({{"second_launch", argv}});
        }));
    builder.setup([](tela::App& app) -> lib::Status {
        // The marker file tells the generations apart: if it is missing, this is the first run. A
        // file left over from an earlier run would make the first launch report generation 2.
        const std::filesystem::path marker = probe::env("PROBE_MARKER");
        if (!std::filesystem::exists(marker)) {
            std::ofstream(marker) << "1";
            probe::result({{"generation", 1}, {"args", app.args()}});
            // Restarts from a detached thread 200 ms later, with the app captured by value, after
            // generation 1 has reported.
            std::thread([app]() mutable {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                app.restart();
            }).detach();
        } else {
            probe::result({{"generation", 2}, {"args", app.args()}});
            // Generation 2 exits on its own after 200 ms. The second-launch callback only reports
            // and never exits.
            probe::after(200, [app]() mutable { app.exit(0); });
        }
        return {};
    });
    probe::build(builder, probe::context({})).run();
}

probe::Register r1("instance", instance_scenario);
probe::Register r2("deep_link", deep_link_scenario);
probe::Register r3("restart", restart_scenario);

} // namespace
