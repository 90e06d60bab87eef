#pragma once
// What a program says when it cannot show its window because no display can be opened: one
// Spanish line on standard error, where whoever started it without a desktop reads it.

#include <optional>
#include <string>

namespace tela {

// The line, without its line break, naming the displays the environment gives (the values of
// DISPLAY and WAYLAND_DISPLAY; unset or empty ones are none).
std::string no_display_message(const std::optional<std::string>& display,
                               const std::optional<std::string>& wayland_display);

// Writes the line on standard error.
void tell_no_display(const std::optional<std::string>& display,
                     const std::optional<std::string>& wayland_display);

} // namespace tela
