/*
 * AppCore members for web content: the scripts injected into each document, the engine's data
 * folder, and responses for local assets.
 */
#include "framework/app_core.hpp"
#include "framework/page_scripts.hpp"
#include "lib/url.hpp"
#include "platform/env.hpp"

namespace tela::detail {

std::vector<std::string> AppCore::document_scripts() const {
    // The bridge script always comes first, then the page API when enabled (a configured script
    // over the built-in one), then plugin scripts in their order.
    std::vector<std::string> scripts{bridge_script(bridge_key)};
    if (context.config.app.with_global_page_api)
        scripts.push_back(context.page_api_script ? *context.page_api_script : page_api_script());
    scripts.insert(scripts.end(), context.plugin_scripts.begin(), context.plugin_scripts.end());
    return scripts;
}

std::optional<std::filesystem::path> AppCore::web_data_folder() const {
    const std::string& identifier = context.config.identifier;
    auto local = platform::local_app_data();
    // No folder without local app data or without an identifier.
    if (!local || identifier.empty())
        return std::nullopt;
    const std::filesystem::path folder = *local / identifier / "webview";
    std::error_code ec;
    // A failure to create the folder is ignored; the path is returned anyway.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

lib::Result<AssetResponse> AppCore::serve_local(std::string_view url) const {
    std::string path = "/";
    // An unparsable URL is served as the root path.
    if (auto parsed = lib::Url::parse(url))
        path = std::string(parsed->path());
    // With no asset source at all, every path is reported as not found.
    if (!context.assets)
        return lib::error("asset not found: " + path);
    return serve_asset(*context.assets, path);
}

} // namespace tela::detail
