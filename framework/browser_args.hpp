#pragma once
// The browser-argument string of a web view. WebKit takes no such arguments; the string is kept
// and the framework acts on the arguments it knows.

#include <optional>
#include <string>
#include <string_view>

namespace tela {

inline constexpr std::string_view default_browser_args =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";

// A window's own string replaces the default.
std::string effective_browser_args(const std::optional<std::string>& own);

// True when one of the blank-separated arguments is exactly "--kiosk-printing": print requests
// then go to the default printer at once, without a dialog.
bool wants_kiosk_printing(std::string_view args);

} // namespace tela
