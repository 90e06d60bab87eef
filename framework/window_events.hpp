#pragma once
// What a window's web view reports to the core about its page, and what the core has the window
// do then: a notice in place of a page that could not be reached, tries to load it again, and
// the web view's own keys. Main thread only.

#include <string>
#include <string_view>

#include "framework/app_core.hpp"
#include "framework/keys.hpp"
#include "framework/load_failure.hpp"

namespace tela::detail {

enum class LoadEvent { Started, Committed, Finished };

void load_changed(WindowCore& window, LoadEvent event);
// A load that the user asked for (the engine starts a navigation, of the page or of a frame in
// it, on a click or key press) or that the window asks the engine for itself (its page, a try
// again, a reload, the history): the page may go there, whoever asks.
void navigation_asked(WindowCore& window, std::string_view url);
// The response to a load of the window's page has come: true lets it replace the page; false
// leaves the page as it is, and the engine then ends the load as refused.
bool page_response(WindowCore& window, std::string_view url, std::string_view referrer,
                   std::string_view fetch_site);
void load_failed(AppCore& app, WindowCore& window, std::string url, LoadError error);
// The system's word on the network; every report, not only changes.
void network_changed(AppCore& app, bool available);
// A key that the page left alone; true when the window acted on it.
bool key_pressed(WindowCore& window, const KeyPress& press);

} // namespace tela::detail
