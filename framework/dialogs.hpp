#pragma once
// The dialogs a page opens (alert, confirm, prompt, and the question before leaving a page): the
// framework's own, in Spanish and under the window's title.

#include <optional>
#include <string>
#include <string_view>

namespace tela {

enum class DialogKind { Alert, Confirm, Prompt, LeavePage };

struct DialogContent {
    std::string title;
    std::string text;
    std::string accept;                // the default button
    std::optional<std::string> cancel; // none for an alert
    std::optional<std::string> entry;  // a prompt's field, with its first text
};

// `message` and `default_text` are the page's; the leave-page question is the framework's own,
// whatever the engine gives.
DialogContent dialog_content(DialogKind kind, std::string_view window_title,
                             std::string_view message, std::string_view default_text);

} // namespace tela
