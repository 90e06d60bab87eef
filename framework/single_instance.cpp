#include "framework/single_instance.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/app.hpp"
#include "framework/app_core.hpp"
#include "framework/instance_message.hpp"
#include "platform/launch_token.hpp"
#include "platform/single_instance.hpp"

namespace tela {

SingleInstancePlugin::SingleInstancePlugin(Callback callback) : callback_(std::move(callback)) {}

SingleInstancePlugin::~SingleInstancePlugin() = default;

lib::Status SingleInstancePlugin::setup(App& app, const lib::Json&) {
    const std::string& name = app.config().identifier;
    if (name.empty())
        return lib::error("the application has no identifier to name its instance after");
    // Without a usable place for the instance (another user's, a link, something else there)
    // the program still runs, alone: that is no reason to keep the user from working.
    auto claim = platform::claim_instance(name);
    if (!claim)
        return {};

    if (!*claim) {
        // A later launch: hand over and end here.
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        const std::string message =
            encode_instance_message({cwd, app.args(), platform::launch_token()});
        if (!platform::hand_over(name, message, 40, std::chrono::milliseconds(25),
                                 std::chrono::seconds(10))) {
            // Not taken: a holder that was ending meanwhile leaves the instance to this launch,
            // which then opens the window rather than ending with nothing shown.
            claim = platform::claim_instance(name);
            if (!claim)
                return {};
        }
        if (!*claim) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
    }

    claim_ = std::make_unique<platform::InstanceClaim>(std::move(**claim));
    // Messages arrive on the claim's thread; the callback runs on the main thread.
    auto listening = claim_->listen(
        instance_message_limit, std::chrono::seconds(10),
        [app, callback = &callback_](std::string bytes) mutable {
            auto message = decode_instance_message(bytes);
            if (!message)
                return false;
            app.run_on_main([app, callback, message = std::move(*message)]() mutable {
                if (!*callback)
                    return;
                // What the callback brings forward comes with that launch's token.
                auto& token = app.core()->activation_token;
                token = std::move(message.activation_token);
                (*callback)(app, std::move(message.argv), std::move(message.cwd));
                token.reset();
            });
            return true;
        });
    if (!listening) {
        claim_.reset();
        return lib::error("cannot listen for later launches: " + listening.error().message);
    }
    return {};
}

void SingleInstancePlugin::on_exit(App&) {
    claim_.reset();
}

} // namespace tela
