#pragma once
// What a window's web view reports to the core about its page, and what the core has the window
// do then: a notice in place of a page that could not be reached, tries to load it again, and
// the web view's own keys. Main thread only.

#include <string>

#include "framework/app_core.hpp"
#include "framework/keys.hpp"
#include "framework/load_failure.hpp"

namespace tela::detail {

enum class LoadEvent { Started, Committed, Finished };

void load_changed(WindowCore& window, LoadEvent event);
void load_failed(AppCore& app, WindowCore& window, std::string url, LoadError error);
// The system's word on the network; every report, not only changes.
void network_changed(AppCore& app, bool available);
// A key that the page left alone; true when the window acted on it.
bool key_pressed(WindowCore& window, const KeyPress& press);

} // namespace tela::detail
