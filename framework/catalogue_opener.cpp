// The URL-opener plug-in's commands, plus "allow-default-urls": it allows no command and only
// carries the URL patterns that opening a URL is limited to by default.

#include <array>
#include <string_view>

#include "framework/catalogue.hpp"

namespace tela {
namespace {

using namespace std::string_view_literals;

constexpr std::array commands{"open_path"sv, "open_url"sv, "reveal_item_in_dir"sv};
constexpr std::array default_set{
    "allow-open-url"sv,
    "allow-reveal-item-in-dir"sv,
    "allow-default-urls"sv,
};
constexpr std::array default_urls{"mailto:*"sv, "tel:*"sv, "http://*"sv, "https://*"sv};

} // namespace

void add_opener_group(Catalogue& catalogue) {
    GroupManifest m = manifest_from_table({"opener", commands, default_set});
    Permission urls;
    urls.identifier = "allow-default-urls";
    urls.scope_allow.emplace();
    for (std::string_view url : default_urls)
        urls.scope_allow->push_back(lib::Json{{"url", url}});
    m.permissions.insert_or_assign(urls.identifier, std::move(urls));
    catalogue.insert_or_assign("opener", std::move(m));
}

} // namespace tela
