#pragma once
// The dialogs a page opens (alert, confirm, prompt, and the question before leaving a page): the
// framework's own, in Spanish and under the window's title.

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tela {

enum class DialogKind { Alert, Confirm, Prompt, LeavePage };

// Who raised a page's dialog.
struct DialogSource {
    enum class Kind {
        Page,    // the window's page, or a frame of the same origin
        Frame,   // a frame of another origin
        Unknown, // a dialog that no frame of the page could have raised as itself
        App,     // the application's own alert, never the page's
    };
    Kind kind = Kind::Unknown;
    std::string origin; // a Frame's, as its document gives it ("null" when it has none)

    auto operator<=>(const DialogSource&) const = default;
};

struct DialogContent {
    std::string title;
    std::optional<std::string> speaker; // above the text: who speaks, when not the window's page
    std::string text;
    std::string accept;                    // the default button
    std::optional<std::string> cancel;     // none for an alert
    std::optional<std::string> entry;      // a prompt's field, with its first text
    std::optional<std::string> stop_offer; // a box that stops the page's further dialogs
};

// A page's text is cut to what a dialog shows readably, and at once: at most this many bytes and
// lines. Every mandatory line break counts: LF, CR, CR LF as one, VT, FF, NEL, LS and PS.
inline constexpr std::size_t dialog_text_bytes = 1200;
inline constexpr std::size_t dialog_text_lines = 20;

// `text` within those bounds, cut on a character's boundary and ended with "…" when cut; invalid
// UTF-8 becomes U+FFFD. Reads no further than it keeps.
std::string cut_dialog_text(std::string_view text, std::size_t max_bytes = dialog_text_bytes,
                            std::size_t max_lines = dialog_text_lines);

// `message` and `default_text` are the page's, cut as above; the leave-page question is the
// framework's own, whatever the engine gives, and never from a frame. `offer_stop`: the source's
// dialogs come one after another.
DialogContent dialog_content(DialogKind kind, std::string_view window_title,
                             const DialogSource& source, std::string_view message,
                             std::string_view default_text, bool offer_stop = false);

} // namespace tela
