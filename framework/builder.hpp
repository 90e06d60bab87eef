#pragma once
// Puts an application together.

#include <functional>
#include <memory>
#include <string>

#include "framework/app.hpp"
#include "framework/context.hpp"
#include "framework/plugin.hpp"
#include "lib/result.hpp"

namespace tela {

class Builder {
public:
    Builder();
    ~Builder();
    Builder(Builder&&) noexcept;
    Builder& operator=(Builder&&) noexcept;

    // Set up at build(), in the order added.
    Builder& plugin(std::unique_ptr<Plugin> plugin);
    // Runs once on the main thread once the loop runs; an error is a fatal error
    // ("Failed to setup app: error encountered during setup hook: <error>").
    Builder& setup(std::function<lib::Status(App&)> hook);
    // The application's own commands (the default takes none).
    Builder& invoke_handler(CommandHandler handler);
    // A PEM certificate authority the web views trust besides the system store.
    Builder& trust_extra_ca(std::string pem);

    // On the main thread. The error is the framework's description.
    lib::Result<App> build(Context context, int argc, char** argv);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace tela
