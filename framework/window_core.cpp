/*
 * Creates and registers windows and decides which navigations a window's web view may make.
 * create_window checks the thread, the label and the start URL before anything native is made,
 * fills a WindowCore, has the backend build its web view, then files it in windows and in the
 * lock-guarded labels set before loading the start URL. window_destroyed removes both entries and
 * ends the application once no window is left.
 */
#include "framework/admission.hpp"
#include "framework/app_core.hpp"
#include "framework/browser_args.hpp"
#include "framework/navigation_rules.hpp"
#include "lib/url.hpp"

namespace tela::detail {

namespace {

// Local content becomes a URL under local_origin with at most one leading slash dropped, so
// "/index.html" and "index.html" give the same result; an external URL comes back in its parsed
// href form.
lib::Result<std::string> start_url(const WindowContent& content) {
    if (content.kind == WindowContent::Kind::External) {
        auto url = lib::Url::parse(content.value);
        if (!url)
            return lib::error("invalid window URL " + content.value + ": " + url.error().message);
        return url->href();
    }
    std::string_view path = content.value;
    if (path.starts_with('/'))
        path.remove_prefix(1);
    return std::string(local_origin) + "/" + std::string(path);
}

} // namespace

bool WindowCore::allows_navigation(std::string_view url) const {
    auto parsed = lib::Url::parse(url);
    if (config.stays_on_start_page) {
        auto start = start_url(config.url);
        // The start URL is worked out again on each call; if that fails, no navigation passes.
        auto page = start ? lib::Url::parse(*start) : lib::Result<lib::Url>(start.error());
        return parsed && page && stays_on_page(*page, *parsed);
    }
    if (!parsed)
        return true; // the engine's own decision
    return navigation_allowed(*parsed) && (!navigation || navigation(*parsed));
}

lib::Result<Window> AppCore::create_window(WindowConfig config, NavigationHandler navigation,
                                           WebContentEndedHandler web_content_ended) {
    if (!on_main_thread())
        return lib::error("windows are made on the main thread");
    if (find_window(config.label))
        return lib::error("a window with the label \"" + config.label + "\" already exists");
    auto url = start_url(config.url);
    if (!url)
        return url.error();

    auto window = std::make_unique<WindowCore>();
    window->label = config.label;
    // Read from config before config is moved a few lines below.
    window->browser_args = effective_browser_args(config.additional_browser_args);
    window->kiosk_printing = wants_kiosk_printing(window->browser_args);
    window->navigation = std::move(navigation);
    window->web_content_ended = std::move(web_content_ended);
    window->config = std::move(config);
    auto native = backend->create_window(shared_from_this(), *window);
    if (!native)
        return native.error();
    window->native = std::move(*native);

    // The label and a reference to the native window are taken before the unique_ptr moves into
    // the map; the WindowCore itself stays at the same address.
    const std::string label = window->label;
    NativeWindow& shown = *window->native;
    const bool visible = window->config.visible;
    windows.emplace(label, std::move(window));
    {
        std::lock_guard lock(labels_lock);
        labels.insert(label);
    }
    shown.navigate(*url);
    if (visible)
        shown.show();
    return Window(shared_from_this(), label);
}

void AppCore::window_destroyed(std::string_view label) {
    auto it = windows.find(label);
    if (it == windows.end())
        return;
    // Copied first, since erasing the entry destroys the key it refers to.
    const std::string gone = it->first;
    windows.erase(it);
    {
        std::lock_guard lock(labels_lock);
        labels.erase(gone);
    }
    if (windows.empty())
        request_end(0, false);
}

} // namespace tela::detail
