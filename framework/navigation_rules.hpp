#pragma once
// What a window's web view may navigate to, whoever asks for it.

#include "lib/url.hpp"

namespace tela {

// Never a local file: a file dropped onto a window would otherwise replace the application's page
// with one that has no way back (and a frameless window no way to close).
inline bool navigation_allowed(const lib::Url& url) {
    return url.scheme() != "file";
}

} // namespace tela
