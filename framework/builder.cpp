/*
 * Collects an application's plug-ins, setup hook, command handler and extra certificate authority
 * in a Parts object; build() moves them into a new AppCore. build keeps a fixed order: core fields
 * and the assets' setup, then an App over the core, then each plug-in's setup with its own
 * settings, and only then the toolkit backend, attached last. A failing plug-in or a missing
 * backend ends build with an error, and no backend is attached.
 */
#include "framework/builder.hpp"

#include "framework/app_core.hpp"
#include "framework/no_display.hpp"
#include "lib/uuid.hpp"
#include "platform/env.hpp"

namespace tela {

struct Builder::Parts {
    std::vector<std::unique_ptr<Plugin>> plugins;
    std::function<lib::Status(App&)> setup;
    CommandHandler handler;
    std::optional<std::string> extra_ca;
};

Builder::Builder() : parts_(std::make_unique<Parts>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    parts_->plugins.push_back(std::move(plugin));
    return *this;
}

// Calling this again replaces the earlier hook, whereas plugin() appends.
Builder& Builder::setup(std::function<lib::Status(App&)> hook) {
    parts_->setup = std::move(hook);
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    parts_->handler = std::move(handler);
    return *this;
}

Builder& Builder::trust_extra_ca(std::string pem) {
    parts_->extra_ca = std::move(pem);
    return *this;
}

lib::Result<App> Builder::build(Context context, int argc, char** argv) {
    // A non-positive argc gives empty args.
    std::vector<std::string> args(argv, argv + (argc > 0 ? argc : 0));
    auto core = std::make_shared<detail::AppCore>();
    core->context = std::move(context);
    core->args = std::move(args);
    core->handler = std::move(parts_->handler);
    core->setup = std::move(parts_->setup);
    core->bridge_key = lib::uuid_v4();
    core->dialog_marks = new_dialog_marks();
    if (core->context.assets)
        core->context.assets->setup();

    App app(core);
    core->plugins = std::move(parts_->plugins);
    for (auto& plugin : core->plugins) {
        const std::string name = plugin->name();
        auto settings = core->context.config.plugins.find(name);
        // A plug-in with no entry under its name in config.plugins gets a default Json.
        const lib::Json none;
        // The first failing plug-in ends build: later plug-ins are not set up and the backend is
        // never loaded.
        if (auto s = plugin->setup(
                app, settings == core->context.config.plugins.end() ? none : settings->second);
            !s)
            return lib::error("plug-in " + name + " failed to set up: " + s.error().message);
    }

    // Only now the toolkit: a later launch of a single-instance program has handed over and
    // ended above, without loading any of it.
    auto made =
        detail::make_backend({core->context.config.identifier, std::move(parts_->extra_ca)});
    if (!made.backend) {
        // DISPLAY and WAYLAND_DISPLAY are read only when the backend failed for lack of a display.
        if (made.no_display)
            tell_no_display(platform::env("DISPLAY"), platform::env("WAYLAND_DISPLAY"));
        return lib::error(std::move(made.error));
    }
    core->attach_backend(std::move(made.backend));
    return app;
}

} // namespace tela
