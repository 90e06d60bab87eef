#include "framework/dialog_rules.hpp"

namespace tela {

DialogTurn dialog_turn(const WindowDialogs& dialogs, DialogKind kind, bool page_left,
                       std::chrono::steady_clock::time_point now) {
    if (kind == DialogKind::LeavePage) {
        // Its question again would stop the try of the page the user chose.
        if (page_left)
            return {DialogAnswer::Accept};
        if (dialogs.open > 0)
            return {DialogAnswer::Cancel};
        return {};
    }
    if (dialogs.page_stopped || dialogs.open > 0)
        return {DialogAnswer::Cancel};
    const auto& last = dialogs.page_last_answered;
    return {DialogAnswer::Ask, last && now - *last < successive_dialogs};
}

void dialog_shown(WindowDialogs& dialogs) {
    ++dialogs.open;
}

void dialog_answered(WindowDialogs& dialogs, DialogKind kind, bool stop,
                     std::chrono::steady_clock::time_point now) {
    if (dialogs.open > 0)
        --dialogs.open;
    if (kind == DialogKind::LeavePage)
        return; // the framework's question, not the page's
    dialogs.page_last_answered = now;
    if (stop)
        dialogs.page_stopped = true;
}

void page_replaced(WindowDialogs& dialogs) {
    dialogs.page_stopped = false;
    dialogs.page_last_answered.reset();
}

} // namespace tela
