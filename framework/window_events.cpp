#include "framework/window_events.hpp"

namespace tela::detail {

namespace {

using Clock = std::chrono::steady_clock;

void retry(WindowCore& window) {
    window.native->navigate(window.unreachable->url);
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
        if (retry_now(RetryReason::Timer, window->unreachable->loading, since))
            retry(*window);
        watch(*app, label, failure,
              since < retry_interval ? retry_interval - since : retry_interval);
    });
}

} // namespace

void load_changed(WindowCore& window, LoadEvent event) {
    switch (event) {
    case LoadEvent::Started:
        if (window.unreachable)
            window.unreachable->loading = true;
        break;
    case LoadEvent::Committed:
        window.unreachable.reset();
        page_replaced(window.dialogs);
        window.native->hide_notice();
        break;
    case LoadEvent::Finished:
        if (window.unreachable)
            window.unreachable->loading = false;
        break;
    }
}

void load_failed(AppCore& app, WindowCore& window, std::string url, LoadError error) {
    const FailureNotice notice = failure_notice(error);
    if (notice == FailureNotice::None)
        return;
    window.unreachable = UnreachablePage{std::move(url), notice, Clock::now(), ++window.failures};
    window.native->show_notice(std::string(failure_text(notice)), std::string(retry_button),
                               [weak = app.weak_from_this(), label = window.label] {
                                   auto app = weak.lock();
                                   WindowCore* w = app ? app->find_window(label) : nullptr;
                                   if (w && w->unreachable)
                                       retry(*w);
                               });
    watch(app, window.label, window.failures, retry_interval);
}

void network_changed(AppCore& app, bool available) {
    if (!available)
        return;
    const auto now = Clock::now();
    for (auto& [label, window] : app.windows) {
        const auto& page = window->unreachable;
        if (page && retry_now(RetryReason::NetworkBack, page->loading, now - page->failed_at))
            retry(*window);
    }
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
        native.hide_notice();
        if (window.unreachable)
            retry(window);
        else if (action == KeyAction::Reload)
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
