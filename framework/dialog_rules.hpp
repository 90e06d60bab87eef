#pragma once
// When a window answers its page's dialogs without asking the user: no dialog locks the window,
// no question comes that the user has answered already, and dialogs that come without end can be
// stopped, each source's apart from the others'.

#include <chrono>
#include <map>
#include <optional>

#include "framework/dialogs.hpp"

namespace tela {

// What a window knows of the dialogs of one source.
struct SourceDialogs {
    unsigned run = 0; // its dialogs that came one after another, the last one shown included
    std::optional<std::chrono::steady_clock::time_point> last_answered;
    bool stopped = false; // the user asked for none of its dialogs any more
};

// What a window knows of its dialogs.
struct WindowDialogs {
    unsigned open = 0; // shown and not answered yet
    // Of the page the window shows (the document of its main frame); a new page starts afresh.
    std::map<DialogSource, SourceDialogs> sources;
};

enum class DialogAnswer {
    Ask,
    Accept, // as "Aceptar": for the leave question, leaving
    Cancel, // as "Cancelar" (an alert is simply over)
    Later,  // asked once no dialog is open any more
};

struct DialogTurn {
    DialogAnswer answer = DialogAnswer::Ask;
    bool offer_stop = false; // with a box that stops its source's further dialogs
};

// A dialog that comes within this time of the answer to the one before of its source follows it.
inline constexpr std::chrono::seconds successive_dialogs{1};
// The dialog that follows this many of its source in a row is offered the box: a question and
// the answer after it never are.
inline constexpr unsigned successive_before_stop = 2;

// `page_left`: the user already left the window's page for a load that failed, which the window
// now tries again (behind its notice, or at once). One dialog at a time; the application's own
// alerts wait for the open one and are never stopped; a source whose dialogs the user stopped
// gets none; the leave question is never stopped.
DialogTurn dialog_turn(const WindowDialogs& dialogs, DialogKind kind, const DialogSource& source,
                       bool page_left, std::chrono::steady_clock::time_point now);

// A dialog asked for by dialog_turn is on screen.
void dialog_shown(WindowDialogs& dialogs, DialogKind kind, const DialogSource& source,
                  std::chrono::steady_clock::time_point now);
// It is over: answered, or gone unanswered (as "Cancelar"). `stop`: its box was ticked.
void dialog_answered(WindowDialogs& dialogs, DialogKind kind, const DialogSource& source, bool stop,
                     std::chrono::steady_clock::time_point now);
// The window shows a new page: it may have dialogs again.
void page_replaced(WindowDialogs& dialogs);
// The user clicked, touched or typed on the page: the page's next dialogs answer the user, and
// so come again. Frames of other origins stay as they are, since nothing tells which frame the
// user acted on.
void user_acted(WindowDialogs& dialogs);

} // namespace tela
