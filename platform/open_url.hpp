#pragma once
// Opening a URL with the desktop's default handler.

#include <string_view>

#include "lib/result.hpp"

namespace platform {

// Starts the desktop's default handler for the URL's scheme with the URL and returns without
// waiting for it. Error: no handler for the scheme, or it could not be started.
lib::Status open_url(std::string_view url);

} // namespace platform
