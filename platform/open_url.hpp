#pragma once
// Opening a URL with the desktop's default handler.

#include <string_view>

#include "lib/result.hpp"

namespace platform {

// Starts xdg-open with the URL as its one argument and returns without waiting for it.
lib::Status open_url(std::string_view url);

} // namespace platform
