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
    std::error_code ec;
    const std::string message = encode_instance_message(
        {std::filesystem::current_path(ec).string(), app.args(), platform::launch_token()});
    // Without a usable place for the instance (another user's, a link, something else there)
    // the program still runs, alone: that is no reason to keep the user from working.
    auto launch = platform::claim_or_hand_over(name, message, 40, std::chrono::milliseconds(25),
                                               std::chrono::seconds(10));
    if (!launch)
        return {};
    if (!launch->claim) {
        // A later launch: handed over, or the running one never answered.
        std::fflush(nullptr);
        std::_Exit(0);
    }

    claim_ = std::make_unique<platform::InstanceClaim>(std::move(*launch->claim));
    // Messages arrive on the claim's thread; the callback runs on the main thread, after the
    // input that came before them, so that a window closed first has ended the application.
    auto listening = claim_->listen(
        instance_message_limit, std::chrono::seconds(10),
        [app, callback = &callback_](std::string bytes, platform::InstanceReply reply) mutable {
            auto message = decode_instance_message(bytes);
            if (!message)
                return;
            app.core()->post_after_input(
                [app, callback, reply, message = std::move(*message)]() mutable {
                    // An application on its way out acts on nothing: the launch, left unanswered,
                    // claims the instance once it is given up and opens its own window.
                    if (app.core()->end_asked)
                        return;
                    if (*callback) {
                        // What the callback brings forward comes with that launch's token.
                        auto& token = app.core()->activation_token;
                        token = std::move(message.activation_token);
                        (*callback)(app, std::move(message.argv), std::move(message.cwd));
                        token.reset();
                    }
                    reply.taken();
                });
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
