#include "framework/window_dialogs.hpp"

namespace tela::detail {

using Clock = std::chrono::steady_clock;

ScriptDialog dialog_raised(const AppCore& app, WindowCore& window, DialogKind kind,
                           std::string_view message, std::string_view default_text) {
    const bool page_left = window.unreachable || window.tried_again_at_once;
    const DialogTurn turn = dialog_turn(window.dialogs, kind, page_left, Clock::now());
    if (turn.answer != DialogAnswer::Ask)
        return {turn.answer, std::nullopt};
    dialog_shown(window.dialogs);
    const MarkedMessage marked = read_dialog_message(message, app.dialog_marks);
    return {DialogAnswer::Ask, dialog_content(kind, window.native->title(), marked.source,
                                              marked.text, default_text, turn.offer_stop)};
}

bool dialog_ended(WindowCore& window, DialogKind kind, bool stop) {
    dialog_answered(window.dialogs, kind, stop, Clock::now());
    return window.dialogs.open == 0;
}

} // namespace tela::detail
