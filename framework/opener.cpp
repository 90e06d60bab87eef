/*
 * Checks that the text parses as a URL, then hands its normalized href to the platform opener.
 */
#include "framework/opener.hpp"

#include "lib/url.hpp"
#include "platform/open_url.hpp"

namespace tela {

lib::Status OpenerPlugin::open_url(std::string_view url) {
    auto parsed = lib::Url::parse(url);
    if (!parsed)
        return lib::error("not a URL: " + parsed.error().message);
    return platform::open_url(parsed->href());
}

} // namespace tela
