#pragma once
// Scripts the framework puts into every document of a web view's main frame.

#include <string>
#include <string_view>

namespace tela {

// Name of the script message handler that carries page calls.
inline constexpr std::string_view bridge_handler_name = "tela";
// Attribute that marks an element as a drag region of its window.
inline constexpr std::string_view drag_region_attribute = "data-tela-drag-region";

// The bridge: sends calls with `key` (the process's secret, kept in the script's closure, so
// that only the main frame's document is heard) and returns real promises; also turns presses on
// drag regions into the window commands. Runs before the page API script.
std::string bridge_script(std::string_view key);

// The page API: defines the frozen object `window.__TELA__` with `core.invoke(name, args = {})`.
std::string page_api_script();

} // namespace tela
