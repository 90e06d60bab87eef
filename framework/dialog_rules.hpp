#pragma once
// When a window answers its page's dialogs without asking the user: no dialog locks the window,
// and no question comes that the user has answered already.

#include <chrono>
#include <optional>

#include "framework/dialogs.hpp"

namespace tela {

// What a window knows of its dialogs.
struct WindowDialogs {
    unsigned open = 0; // shown and not answered yet
    // Of the page the window shows (the document of its main frame); a new page starts afresh.
    bool page_stopped = false; // the user asked for none of its dialogs any more
    std::optional<std::chrono::steady_clock::time_point> page_last_answered;
};

enum class DialogAnswer {
    Ask,
    Accept, // as "Aceptar": for the leave question, leaving
    Cancel, // as "Cancelar" (an alert is simply over)
};

struct DialogTurn {
    DialogAnswer answer = DialogAnswer::Ask;
    bool offer_stop = false; // with a box that stops the page's further dialogs
};

// A page dialog that comes within this time of the answer to the one before is offered the box.
inline constexpr std::chrono::seconds successive_dialogs{3};

// `page_left`: the user already left the window's page for a load that failed, which the window
// now tries again (behind its notice, or at once). One dialog at a time; a page whose dialogs
// the user stopped gets none; the leave question is never stopped.
DialogTurn dialog_turn(const WindowDialogs& dialogs, DialogKind kind, bool page_left,
                       std::chrono::steady_clock::time_point now);

// A dialog asked for by dialog_turn is on screen.
void dialog_shown(WindowDialogs& dialogs);
// It is over: answered, or gone unanswered (as "Cancelar"). `stop`: its box was ticked.
void dialog_answered(WindowDialogs& dialogs, DialogKind kind, bool stop,
                     std::chrono::steady_clock::time_point now);
// The window shows a new page: it may have dialogs again.
void page_replaced(WindowDialogs& dialogs);

} // namespace tela
