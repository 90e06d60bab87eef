#pragma once
// One running instance per user: a later launch hands its working directory and arguments to the
// running one and ends with exit code 0. The running one takes them only while it is not ending;
// when nobody takes them, the launch claims the instance as soon as its holder gives it up and
// becomes the running one. A launch that cannot use the instance files runs alone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/plugin.hpp"

namespace platform {
class InstanceClaim;
}

namespace tela {

class SingleInstancePlugin final : public Plugin {
public:
    // Called in the running instance, on the main thread, with a later launch's arguments
    // (program first) and working directory.
    using Callback = std::function<void(App&, std::vector<std::string> argv, std::string cwd)>;

    explicit SingleInstancePlugin(Callback callback);
    ~SingleInstancePlugin() override;

    std::string name() const override { return "single-instance"; }
    lib::Status setup(App& app, const lib::Json& settings) override;
    void on_exit(App& app) override; // releases the claim

private:
    Callback callback_;
    std::unique_ptr<platform::InstanceClaim> claim_; // while this is the running instance
};

} // namespace tela
