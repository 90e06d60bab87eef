#pragma once
// A window with its web view, reached by its label.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"
#include "lib/url.hpp"

namespace tela {

namespace detail {
struct AppCore;
}

struct Size {
    double width = 0, height = 0;
};

struct Position {
    int x = 0, y = 0;
};

// A handle by label. Requests may come from any thread: from another thread they are posted to
// the main thread and succeed once queued (a window gone by then ignores them); on the main
// thread they act at once and fail when the window no longer exists. The readers are for the
// main thread and give default values for a window that is gone.
class Window {
public:
    Window(std::shared_ptr<detail::AppCore> core, std::string label);

    const std::string& label() const { return label_; }

    lib::Status unminimize() const;
    lib::Status show() const;
    lib::Status set_focus() const;
    lib::Status minimize() const;
    lib::Status close() const;                       // as the user closing it
    lib::Status navigate(const lib::Url& url) const; // hides a notice
    lib::Status reload() const;                      // the current page again; hides a notice
    lib::Status eval(std::string script) const;
    // The application's own alert of `message`, as the page's alert shows it, but out of the
    // page's reach: the page can neither see nor replace it, and its answers to its own dialogs
    // never stop it. It waits for a dialog that is open.
    lib::Status alert(std::string_view message) const;
    // Puts a short message with one button in place of the page, until the button is pressed
    // (then `on_button` runs on the main thread) or the page is loaded again.
    lib::Status show_notice(std::string text, std::string button,
                            std::function<void()> on_button) const;

    std::string title() const;
    bool is_maximized() const;
    bool is_visible() const;
    bool is_decorated() const;
    bool is_resizable() const;
    bool is_maximizable() const;
    Size inner_size() const;                    // the web view's size, logical pixels
    std::optional<Size> min_inner_size() const; // none when unset
    Position outer_position() const;            // top-left corner on the screen
    std::string user_agent() const;
    std::string browser_args() const; // the string in effect
    std::string url() const;          // the web view's current URL

private:
    std::shared_ptr<detail::AppCore> core_;
    std::string label_;
};

} // namespace tela
