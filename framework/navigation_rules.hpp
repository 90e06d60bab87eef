#pragma once
// What a window's web view may navigate to, whoever asks for it.

#include <string_view>

#include "lib/url.hpp"

namespace tela {

// Never a local file: a file dropped onto a window would otherwise replace the application's page
// with one that has no way back (and a frameless window no way to close).
inline bool navigation_allowed(const lib::Url& url) {
    return url.scheme() != "file";
}

// For a window kept on its start page: only that page loads (again), whatever its fragment.
inline bool stays_on_page(const lib::Url& start, const lib::Url& url) {
    auto page = [](const lib::Url& u) {
        return std::string_view(u.href()).substr(0, u.href().find('#'));
    };
    return page(url) == page(start);
}

} // namespace tela
