#include "framework/top_navigation.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

#include "lib/url.hpp"

namespace tela {

namespace {

using Origin = std::tuple<std::string, std::string, std::optional<std::uint16_t>>;

// Scheme, host and port; none for a URL without a host (about:blank, data:), which no page's
// origin matches.
std::optional<Origin> origin(std::string_view text) {
    auto url = lib::Url::parse(text);
    if (!url || !url->host())
        return std::nullopt;
    return Origin{std::string(url->scheme()), std::string(*url->host()), url->port()};
}

// The engine's form of a URL, without its fragment: a fragment never reaches the request.
std::string request_form(std::string_view text) {
    auto url = lib::Url::parse(text);
    std::string_view href = url ? std::string_view(url->href()) : text;
    return std::string(href.substr(0, href.find('#')));
}

// Of the web's schemes, whose requests name their asker. Elsewhere there is nothing a frame of
// another origin could send the page to: the engine refuses it the page's blank, blob and data
// addresses, and the framework's own scheme serves the program's own pages.
bool web(std::string_view url) {
    auto parsed = lib::Url::parse(url);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

} // namespace

bool may_replace_page(const PageResponse& response) {
    if (response.asked_outside_page || response.fetch_site == "none" || !web(response.url))
        return true;
    const auto page = origin(response.page);
    if (!page)
        return true; // nothing shown yet that a frame could be in
    if (!response.referrer.empty())
        return origin(response.referrer) == page;
    return response.fetch_site == "same-origin" && origin(response.url) == page;
}

void OutsideAsks::add(std::string_view url) {
    if (urls_.size() == kept)
        urls_.pop_front();
    urls_.push_back(request_form(url));
}

bool OutsideAsks::take(std::string_view url) {
    auto found = std::find(urls_.begin(), urls_.end(), request_form(url));
    if (found == urls_.end())
        return false;
    urls_.erase(found);
    return true;
}

} // namespace tela
