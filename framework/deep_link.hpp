#pragma once
// Links of the application's URL schemes: registration for the current user, and delivery of a
// link given on the command line as the event "deep-link://new-url" (a JSON array of URLs).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.hpp"
#include "framework/plugin.hpp"

namespace tela {

inline constexpr std::string_view deep_link_event = "deep-link://new-url";

// The link a command line carries: exactly two entries, the second an absolute URL of one of
// `schemes`; its serialisation is returned. None for any other list.
std::optional<std::string> deep_link_from_args(const std::vector<std::string>& args,
                                               const std::vector<std::string>& schemes);

// Reads {"desktop": {"schemes": [...]}}; anything else gives no schemes.
std::vector<std::string> deep_link_schemes(const lib::Json& settings);

class DeepLinkPlugin final : public Plugin {
public:
    std::string name() const override { return "deep-link"; }
    // Takes the schemes from the settings and examines the application's command line.
    lib::Status setup(App& app, const lib::Json& settings) override;

    // Registers every configured scheme for the current user; stops at the first failure.
    lib::Status register_all();
    // Emits the event when the list holds a link (see deep_link_from_args); ignores it otherwise.
    void handle_cli_arguments(const std::vector<std::string>& args);

    const std::vector<std::string>& schemes() const { return schemes_; }

private:
    std::optional<App> app_;
    std::vector<std::string> schemes_;
};

} // namespace tela
