#pragma once
// The token with which the desktop started this program: whoever holds it may bring a window
// forward for this launch, where the desktop keeps the focus from windows that did not ask.

#include <optional>
#include <string>

namespace platform {

// This launch's token; none when the desktop gave none.
std::optional<std::string> launch_token();

} // namespace platform
