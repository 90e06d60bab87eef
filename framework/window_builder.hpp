#pragma once
// A window built from code.

#include <functional>
#include <string>

#include "framework/app.hpp"
#include "framework/config.hpp"
#include "framework/window.hpp"
#include "lib/result.hpp"
#include "lib/url.hpp"

namespace tela {

// Called on the main thread with each navigation of the web view (redirects too); true lets it
// proceed, false cancels it.
using NavigationHandler = std::function<bool(const lib::Url&)>;

// Called on the main thread when the process that runs the window's web content has ended (it
// crashed, or the system ended it for memory): the page is dead until it is loaded again.
using WebContentEndedHandler = std::function<void()>;

class WindowBuilder {
public:
    // `url`: a path of the embedded files (App) or an external URL.
    WindowBuilder(App& app, std::string label, WindowContent url);

    WindowBuilder& title(std::string title);
    WindowBuilder& maximized(bool maximized);
    WindowBuilder& inner_size(double width, double height);
    WindowBuilder& min_inner_size(double width, double height);
    // Replaces the framework's default browser arguments.
    WindowBuilder& additional_browser_args(std::string args);
    WindowBuilder& user_agent(std::string user_agent);
    WindowBuilder& on_navigation(NavigationHandler handler);
    WindowBuilder& on_web_content_ended(WebContentEndedHandler handler);

    // On the main thread; fails for a label already in use or a web view that cannot be made.
    lib::Result<Window> build();

private:
    App app_;
    WindowConfig config_;
    NavigationHandler navigation_;
    WebContentEndedHandler web_content_ended_;
};

} // namespace tela
