/*
 * Connects a window's page dialogs to the dialog rules. It reads the message's marks, asks
 * dialog_turn whether to show the dialog, and records shows, answers and user actions in the
 * window's dialog state.
 */
#include "framework/window_dialogs.hpp"

namespace tela::detail {

using Clock = std::chrono::steady_clock;

ScriptDialog dialog_raised(const AppCore& app, WindowCore& window, DialogKind kind,
                           std::string_view message, std::string_view default_text) {
    // A page that could not be reached, or one being loaded again at once, counts as left.
    const bool page_left = window.unreachable || window.tried_again_at_once;
    // The leave question's text is the framework's own, whoever asks.
    const MarkedMessage marked = kind == DialogKind::LeavePage
                                     ? MarkedMessage{}
                                     : read_dialog_message(message, app.dialog_marks);
    const auto now = Clock::now();
    const DialogTurn turn = dialog_turn(window.dialogs, kind, marked.source, page_left, now);
    if (turn.answer != DialogAnswer::Ask)
        return {turn.answer, std::nullopt, marked.source};
    // Recorded as shown only when the user is asked, so the dialog counts as open until
    // dialog_ended.
    dialog_shown(window.dialogs, kind, marked.source, now);
    return {DialogAnswer::Ask,
            dialog_content(kind, window.native->title(), marked.source, marked.text, default_text,
                           turn.offer_stop),
            marked.source};
}

bool dialog_ended(WindowCore& window, DialogKind kind, const DialogSource& source, bool stop) {
    dialog_answered(window.dialogs, kind, source, stop, Clock::now());
    return window.dialogs.open == 0;
}

void user_acted_on_page(WindowCore& window) {
    user_acted(window.dialogs);
}

} // namespace tela::detail
