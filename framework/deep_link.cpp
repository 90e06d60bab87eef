/*
 * Reads the plug-in's scheme list from its settings, registers each scheme with the platform under
 * the current program's path, and turns a command line of a program plus one URL into the
 * deep-link event. setup must run first: it stores the app and the schemes that register_all and
 * handle_cli_arguments read, and then checks the app's own arguments.
 */
#include "framework/deep_link.hpp"

#include <algorithm>

#include "lib/url.hpp"
#include "platform/process.hpp"
#include "platform/url_scheme.hpp"

namespace tela {

std::optional<std::string> deep_link_from_args(const std::vector<std::string>& args,
                                               const std::vector<std::string>& schemes) {
    if (args.size() != 2)
        return std::nullopt;
    auto url = lib::Url::parse(args[1]);
    if (!url)
        return std::nullopt;
    // The parsed scheme must equal one configured name exactly, so an empty scheme list accepts no
    // link.
    if (std::find(schemes.begin(), schemes.end(), url->scheme()) == schemes.end())
        return std::nullopt;
    return url->href();
}

std::vector<std::string> deep_link_schemes(const lib::Json& settings) {
    std::vector<std::string> out;
    if (!settings.is_object())
        return out;
    auto desktop = settings.find("desktop");
    if (desktop == settings.end() || !desktop->is_object())
        return out;
    auto schemes = desktop->find("schemes");
    if (schemes == desktop->end() || !schemes->is_array())
        return out;
    for (const lib::Json& s : *schemes)
        if (s.is_string())
            out.push_back(s.get<std::string>());
    return out;
}

lib::Status DeepLinkPlugin::setup(App& app, const lib::Json& settings) {
    app_ = app;
    schemes_ = deep_link_schemes(settings);
    handle_cli_arguments(app.args());
    return {};
}

lib::Status DeepLinkPlugin::register_all() {
    if (!app_)
        return lib::error("the deep-link plug-in is not set up");
    auto program = platform::current_exe();
    if (!program)
        return program.error();
    const Config& config = app_->config();
    // product_name, when present, is used instead of the package name as the label passed for
    // every scheme.
    std::string name = config.product_name ? *config.product_name : app_->package_info().name;
    for (const std::string& scheme : schemes_)
        if (auto s = platform::register_url_scheme(config.identifier, name, scheme, *program); !s)
            return s;
    return {};
}

void DeepLinkPlugin::handle_cli_arguments(const std::vector<std::string>& args) {
    if (!app_)
        return;
    if (auto link = deep_link_from_args(args, schemes_))
        app_->emit(std::string(deep_link_event), lib::Json::array({*link}));
}

} // namespace tela
