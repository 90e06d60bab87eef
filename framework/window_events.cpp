#include "framework/window_events.hpp"

namespace tela::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Loads the page that failed, if `reason` allows it now. The notice stays, its button waiting,
// until a page is shown or the try fails too: the window is never left empty in between.
void retry(WindowCore& window, RetryReason reason) {
    UnreachablePage& page = *window.unreachable;
    if (!retry_now(reason, page.loading, Clock::now() - page.failed_at))
        return;
    page.loading = true;
    window.native->set_notice_waiting(true);
    window.native->navigate(page.url);
}

// Tries again by the clock while the same failure stands; a newer failure has a watch of its own.
void watch(AppCore& app, const std::string& label, unsigned failure, Clock::duration delay) {
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(delay);
    app.backend->post_after(wait, [weak = app.weak_from_this(), label, failure] {
        auto app = weak.lock();
        WindowCore* window = app ? app->find_window(label) : nullptr;
        if (!window || !window->unreachable || window->unreachable->failure != failure)
            return;
        const auto since = Clock::now() - window->unreachable->failed_at;
        retry(*window, RetryReason::Timer);
        watch(*app, label, failure,
              since < retry_interval ? retry_interval - since : retry_interval);
    });
}

} // namespace

void load_changed(WindowCore& window, LoadEvent event) {
    auto& page = window.unreachable;
    switch (event) {
    case LoadEvent::Started:
        if (page && !page->loading) {
            page->loading = true;
            window.native->set_notice_waiting(true);
        }
        break;
    case LoadEvent::Committed:
        page.reset();
        window.tried_again_at_once = false;
        window.outside_asks.clear();
        page_replaced(window.dialogs);
        window.native->hide_notice();
        break;
    case LoadEvent::Finished:
        // Also a try that ended in nothing to show (replaced, refused): the button is ready again.
        if (page && page->loading) {
            page->loading = false;
            window.native->set_notice_waiting(false);
        }
        break;
    }
}

void navigation_asked(WindowCore& window, std::string_view url) {
    window.outside_asks.add(url);
}

bool page_response(WindowCore& window, std::string_view url, std::string_view referrer,
                   std::string_view fetch_site) {
    const bool outside = window.outside_asks.take(url);
    return may_replace_page({window.committed_url, url, referrer, fetch_site, outside});
}

void load_failed(AppCore& app, WindowCore& window, std::string url, LoadError error) {
    if (try_again_at_once(error, window.tried_again_at_once)) {
        window.tried_again_at_once = true;
        window.native->navigate(url);
        return;
    }
    window.tried_again_at_once = false;
    const FailureNotice notice = failure_notice(error);
    if (notice == FailureNotice::None)
        return;
    window.unreachable = UnreachablePage{std::move(url), notice, Clock::now(), ++window.failures};
    window.native->show_notice(std::string(failure_text(notice)), std::string(retry_button),
                               [weak = app.weak_from_this(), label = window.label] {
                                   auto app = weak.lock();
                                   WindowCore* w = app ? app->find_window(label) : nullptr;
                                   if (w && w->unreachable)
                                       retry(*w, RetryReason::ByHand);
                               });
    watch(app, window.label, window.failures, retry_interval);
}

void network_changed(AppCore& app, bool available) {
    if (!available)
        return;
    for (auto& [label, window] : app.windows)
        if (window->unreachable)
            retry(*window, RetryReason::NetworkBack);
}

bool key_pressed(WindowCore& window, const KeyPress& press) {
    if (window.dialogs.open > 0)
        return false; // the page's dialog has the window, as a modal one would
    NativeWindow& native = *window.native;
    const KeySettings settings{window.config.browser_accelerator_keys,
                               window.config.zoom_hotkeys_enabled};
    const KeyAction action = key_action(press, settings, native.notice_shown());
    switch (action) {
    case KeyAction::None:
        return false;
    case KeyAction::Reload:
    case KeyAction::ReloadBypassingCache:
        // As the notice's button does: the page that failed, not the one shown before it.
        if (window.unreachable) {
            retry(window, RetryReason::ByHand);
            break;
        }
        native.hide_notice();
        if (action == KeyAction::Reload)
            native.reload();
        else
            native.reload_bypassing_cache();
        break;
    case KeyAction::Back:
        native.go_back();
        break;
    case KeyAction::Forward:
        native.go_forward();
        break;
    case KeyAction::Print:
        native.print();
        break;
    case KeyAction::ZoomIn:
    case KeyAction::ZoomOut:
    case KeyAction::ZoomReset:
        native.set_zoom(zoom_after(native.zoom(), action));
        break;
    }
    return true;
}

} // namespace tela::detail
